#!/usr/bin/env bash
# Fuzzes the harnesses of fuzz/ with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang++ in build-fuzz/.
#   scripts/fuzz.sh [SECONDS [HARNESS...]]
# Each harness (all of them by default) runs for SECONDS (default 30). The
# committed seeds in fuzz/corpus/<harness>/ are only read: inputs that reach
# new code are kept in build-fuzz/corpus/<harness>/, crashing inputs in
# build-fuzz/crashes/<harness>/ and each run's output in build-fuzz/logs/.
# Exits 1 with a summary when any harness crashed, hung, leaked or broke one
# of its properties. To keep a finding, copy its input into fuzz/corpus/ with
# the fix (or into fuzz/pending/ until then).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
[ $# -gt 0 ] && shift
build_dir=build-fuzz

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do harnesses+=("$(basename "$source" _fuzz.cpp)"); done
fi

# A debug build, so that the assertions of the JSON and TOML libraries are
# checked too, but optimised enough to run many inputs a second.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DLOOM_FUZZ=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target "${harnesses[@]/#/fuzz_}"

# The longest input tried: room for a few documents or settings files, less
# for the small texts, so that time goes to variety rather than length.
max_len() {
  case "$1" in
    semver) echo 128 ;;
    base64) echo 1024 ;;
    table) echo 2048 ;;
    *) echo 16384 ;;
  esac
}

export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build_dir/logs"
failed=()
for harness in "${harnesses[@]}"; do
  corpus="$build_dir/corpus/$harness"
  crashes="$build_dir/crashes/$harness"
  log="$build_dir/logs/$harness.log"
  mkdir -p "$corpus" "$crashes"
  echo "fuzzing $harness for ${seconds}s"
  # -timeout counts one input as hung; -rss_limit_mb and -malloc_limit_mb count
  # an input that eats memory as a crash.
  if ! "$build_dir/fuzz/fuzz_$harness" -max_total_time="$seconds" -max_len="$(max_len "$harness")" \
    -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 -artifact_prefix="$crashes/" \
    "$corpus" "fuzz/corpus/$harness" >"$log" 2>&1; then
    failed+=("$harness")
  fi
done

if [ ${#failed[@]} -eq 0 ]; then
  echo "no harness found a fault (${#harnesses[@]} harnesses, ${seconds}s each)"
  exit 0
fi
echo
echo "faults found by ${#failed[@]} of ${#harnesses[@]} harnesses:"
for harness in "${failed[@]}"; do
  log="$build_dir/logs/$harness.log"
  echo "== $harness ($log)"
  grep -m 3 -E 'ERROR: |runtime error|property does not hold|SUMMARY: ' "$log" || tail -n 5 "$log"
  grep -o 'Test unit written to .*' "$log" | sed 's/^Test unit written to /  input: /' || true
done
exit 1
