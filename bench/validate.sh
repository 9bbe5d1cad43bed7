#!/usr/bin/env bash
# Measures `loom validate -d CORPUS -R` against a bare read-and-parse loop over
# the same files, and loom's peak memory for 10,000 and 100,000 documents.
#   bench/validate.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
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
