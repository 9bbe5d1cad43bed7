#!/usr/bin/env bash
# Measures `loom validate -d CORPUS -R` against a bare read-and-parse loop over
# the same files, and loom's peak memory for 10,000 and 100,000 documents;
# then each --output format against the text report, and, given another loom
# (an earlier build, say), its text report against this one's.
#   bench/validate.sh [BUILD_DIR] [OTHER_LOOM]
set -euo pipefail
build=${1:-build}
other=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # prints "<wall seconds> <cpu seconds> <peak KiB>"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
  awk '{printf "%s %.3f %s\n", $1, $2 + $3, $4}' "$work/time"
}

best() {  # the run with the least CPU time of three
  for _ in 1 2 3; do measure "$@"; done | sort -k2 -n | head -1
}

"$build/bench/bench_validate_corpus" "$work/10k" 10000
"$build/bench/bench_validate_corpus" "$work/100k" 100000

read -r bare_wall bare_cpu _ <<<"$(best "$build/bench/bench_parse_loop" "$work/10k")"
read -r loom_wall loom_cpu loom_mem10 <<<"$(best "$build/src/loom" validate -d "$work/10k" -R)"
read -r _ _ loom_mem100 <<<"$(measure "$build/src/loom" validate -d "$work/100k" -R)"

awk -v bw="$bare_wall" -v bc="$bare_cpu" -v lw="$loom_wall" -v lc="$loom_cpu" -v m10="$loom_mem10" -v m100="$loom_mem100" 'BEGIN {
  printf "bare read+parse loop: %.3f s wall, %.3f s CPU, %.0f documents/s\n", bw, bc, 10000 / (bc > 0 ? bc : 0.001)
  printf "loom validate -R:     %.3f s wall, %.3f s CPU, %.0f documents/s\n", lw, lc, 10000 / (lc > 0 ? lc : 0.001)
  printf "CPU-time ratio loom/bare: %.2f (target at most 1.5)\n", lc / (bc > 0 ? bc : 0.001)
  printf "peak memory: %d KiB for 10,000 documents, %d KiB for 100,000 (ratio %.2f, target at most 1.2)\n", m10, m100, m100 / m10
}'

# The machine-readable reports record where each value begins and place every
# finding; the text report must not pay for that. They are written file by
# file, so their memory must stay as flat as the text report's.
# Compared on 100,000 documents: at 10,000 a run takes a fifth of a second,
# close to the resolution of the CPU clock.
read -r _ text_cpu _ <<<"$(best "$build/src/loom" validate -d "$work/100k" -R)"
for format in json junit github sarif; do
  read -r _ _ mem10 <<<"$(measure "$build/src/loom" validate -d "$work/10k" -R --output "$format")"
  read -r _ cpu mem100 <<<"$(best "$build/src/loom" validate -d "$work/100k" -R --output "$format")"
  awk -v f="$format" -v c="$cpu" -v t="$text_cpu" -v m10="$mem10" -v m100="$mem100" 'BEGIN {
    printf "--output %-6s %.2f s CPU for 100,000 documents (text %.2f s), CPU-time ratio to text %.2f (target at most 1.1); peak memory %d KiB at 10,000, %d KiB at 100,000 (ratio %.2f)\n", f, c, t, c / (t > 0 ? t : 0.001), m10, m100, m100 / m10
  }'
done
if [ -n "$other" ]; then
  read -r _ other_cpu _ <<<"$(best "$other" validate -d "$work/10k" -R)"
  awk -v o="$other_cpu" -v t="$loom_cpu" 'BEGIN {
    printf "other loom, text: %.3f s CPU, %.0f documents/s; CPU-time ratio this/other %.2f\n", o, 10000 / (o > 0 ? o : 0.001), t / (o > 0 ? o : 0.001)
  }'
fi
