#!/usr/bin/env bash
# Start-up cost of loom's offline commands next to a statically linked hello
# world and a hello world linked as loom is (the C library, libm and zlib
# shared): all of them run in interleaved rounds of one run (one run of each
# per round), so that a machine getting busier or quieter affects them alike.
# Prints each command's median wall time, its ratio to each hello world's and
# its median minor page faults. Target: at most 3.5 times the hello world
# linked as loom is but for OpenSSL, which pays for dynamic linking as loom
# does; loom also loads the system's OpenSSL, which gRPC's TLS uses. With OTHER_LOOM
# (another build of loom, such as the last release), its commands run in the
# same rounds and are printed after loom's, for a before-and-after figure.
#   bench/startup.sh BUILD_DIR [ROUNDS [OTHER_LOOM]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/startup.sh BUILD_DIR [ROUNDS [OTHER_LOOM]]}" && pwd)
rounds=${2:-200}
other=${3:-}
if [ -n "$other" ]; then
  [ -x "$other" ] || { echo "missing $other" >&2; exit 1; }
  other=$(cd "$(dirname "$other")" && pwd)/$(basename "$other")
fi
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

{
  echo "$hello"
  echo "$hello_dynamic"
  for program in "$loom" ${other:+"$other"}; do
    echo "$program version"
    echo "$program generate -l"
    echo "$program validate -f $work/one.json"
    echo "$program --help"
  done
} >"$work/commands"
"$rounds_runner" "$rounds" <"$work/commands" >"$work/medians"

awk -F'\t' -v loom="$loom " -v other="$other " -v rounds="$rounds" '
  NR == 1 { hello = $1; printf "hello world: median %.2f ms, %d minor page faults (%d interleaved rounds)\n", $1, $2, rounds; next }
  NR == 2 { linked = $1; printf "hello world linked as loom is but for OpenSSL (C library, libm and zlib shared): median %.2f ms, ratio to hello %.2f, %d minor page faults\n", $1, $1 / (hello > 0 ? hello : 0.001), $2; next }
  {
    which = "loom"
    name = substr($3, length(loom) + 1)
    if (other != " " && index($3, other) == 1) { which = "other"; name = substr($3, length(other) + 1) }
    sub(/ [^ ]*\/one\.json$/, " one.json", name)
    ratio = $1 / (linked > 0 ? linked : 0.001)
    verdict = ratio <= 3.5 ? "ok" : "over target"
    printf "%-5s %-22s median %.2f ms, ratio to hello %.2f, to hello linked as loom is %.2f (target at most 3.5), %d minor page faults: %s\n", which, name ":", $1, $1 / (hello > 0 ? hello : 0.001), ratio, $2, verdict
  }' "$work/medians"
