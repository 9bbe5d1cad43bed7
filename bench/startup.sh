#!/usr/bin/env bash
# Start-up cost of loom's offline commands next to a statically linked hello
# world and a hello world linked as loom is (the C library, libm and zlib
# shared): all of them run in interleaved rounds of one run (one run of each
# per round), so that a machine getting busier or quieter affects them alike.
# Prints each command's median wall time, its ratio to each hello world's and
# its median minor page faults. Targets: at most 2 times the static hello
# world, at most 120 minor page faults.
#   bench/startup.sh BUILD_DIR [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/startup.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-200}
loom="$build/src/loom"
hello="$build/bench/bench_hello"
hello_dynamic="$build/bench/bench_hello_dynamic"
rounds_runner="$build/bench/bench_spawn_rounds"
for program in "$loom" "$hello" "$hello_dynamic" "$rounds_runner"; do
  [ -x "$program" ] || { echo "missing $program: build loom, bench_hello, bench_hello_dynamic and bench_spawn_rounds" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No settings file may be found, so that only the start-up is measured.
cd "$work"
export HOME="$work"
cp "$root/examples/connectors/sandbox.json" "$work/one.json"

"$rounds_runner" "$rounds" >"$work/medians" <<COMMANDS
$hello
$hello_dynamic
$loom version
$loom generate -l
$loom validate -f $work/one.json
$loom --help
COMMANDS

awk -F'\t' -v loom="$loom " -v rounds="$rounds" '
  NR == 1 { hello = $1; printf "hello world: median %.2f ms, %d minor page faults (%d interleaved rounds)\n", $1, $2, rounds; next }
  NR == 2 { linked = $1; printf "hello world linked as loom is (C library, libm and zlib shared): median %.2f ms, ratio to hello %.2f, %d minor page faults\n", $1, $1 / (hello > 0 ? hello : 0.001), $2; next }
  {
    name = substr($3, length(loom) + 1)
    sub(/ [^ ]*\/one\.json$/, " one.json", name)
    ratio = $1 / (hello > 0 ? hello : 0.001)
    verdict = (ratio <= 2 && $2 <= 120) ? "ok" : "over target"
    printf "loom %-22s median %.2f ms, ratio to hello %.2f (target at most 2), to hello linked as loom is %.2f, %d minor page faults (target at most 120): %s\n", name ":", $1, ratio, $1 / (linked > 0 ? linked : 0.001), $2, verdict
  }' "$work/medians"
