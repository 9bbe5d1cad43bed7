#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the sources of src/ (not
# the code protoc generates), using the compile commands of the release build
# in build/ (configure it first, as scripts/run-tests.sh does; the generated
# headers are made here if they are missing). Fails on any warning.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
if [ ! -f "$build_dir/compile_commands.json" ]; then
  echo "check-tidy: $build_dir/compile_commands.json is missing: configure the build first" >&2
  exit 1
fi
# The client's sources include the headers protoc writes.
cmake --build "$build_dir" --target loom_api_generated >/dev/null

# run-clang-tidy takes a pattern of the files to check, matched against the
# full paths of the compile commands.
run-clang-tidy -p "$build_dir" -quiet -j "$(nproc)" "^$PWD/src/.*\.cpp\$" >"$build_dir/clang-tidy.log" 2>&1 || {
  grep -E -A6 '(warning|error):' "$build_dir/clang-tidy.log" >&2 || cat "$build_dir/clang-tidy.log" >&2
  exit 1
}
