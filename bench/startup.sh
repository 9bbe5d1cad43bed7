#!/usr/bin/env bash
# Start-up cost of loom: `loom version` next to a statically linked hello world,
# each run about 200 times; prints both medians, their ratio and loom's minor
# page faults. Targets: at most 10 ms median and 300 page faults.
#   bench/startup.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: bench/startup.sh BUILD_DIR}" && pwd)
loom="$build/src/loom"
hello="$build/bench/bench_hello"
runs=200
for program in "$loom" "$hello"; do
  [ -x "$program" ] || { echo "missing $program: build the loom and bench_hello targets" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No settings file may be found, so that only the start-up is measured.
cd "$work"
export HOME="$work"

median_ms() {  # median wall time of "$@" in milliseconds
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 10 --runs "$runs" -N --export-csv "$work/h.csv" -- "$*" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.3f\n", $4 * 1000 }' "$work/h.csv"
  else
    for _ in $(seq "$runs"); do
      /usr/bin/time -f %e -o "$work/t" "$@" >/dev/null 2>&1
      cat "$work/t"
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f\n", v[int((NR + 1) / 2)] * 1000 }'
  fi
}

median_faults() {  # median minor page faults of "$@"
  for _ in $(seq 50); do
    /usr/bin/time -f %R -o "$work/f" "$@" >/dev/null 2>&1
    cat "$work/f"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

loom_ms=$(median_ms "$loom" version)
hello_ms=$(median_ms "$hello")
loom_faults=$(median_faults "$loom" version)
hello_faults=$(median_faults "$hello")

awk -v l="$loom_ms" -v h="$hello_ms" -v lf="$loom_faults" -v hf="$hello_faults" 'BEGIN {
  printf "loom version: median %.2f ms (target at most 10 ms)\n", l
  printf "hello world:  median %.2f ms\n", h
  printf "ratio loom/hello: %.2f\n", l / (h > 0 ? h : 0.001)
  printf "minor page faults: loom version %d (target at most 300), hello world %d\n", lf, hf
}'
