#!/usr/bin/env bash
# The read-only online commands over a slow network: loom-emulator holds
# 1,000 stored configurations (half connectors, half policies) and holds each
# answer for DELAY (0, 20 and 50 ms unless given), as a platform at the far
# end of a network would. For each delay, `loom backup`, `loom diff -d` and
# `loom apply --dry-run -d` of the same 1,000 documents run at --parallelism 1
# and at the default (16), all in the same interleaved rounds, so that a
# machine getting busier or quieter affects them alike. Prints each median
# wall time next to the floor of its calls, ceil(1000 / N) x DELAY: the time
# of the gets alone, N at a time, with no cost of their own. Target at 50 ms
# with the default: within 2 x the floor plus the command's own time at delay
# 0, and at least 10 x faster than --parallelism 1.
#   bench/online.sh BUILD_DIR [ROUNDS [DELAYS]]     (default 3 rounds, "0 20 50")
set -euo pipefail
build=$(cd "${1:?usage: bench/online.sh BUILD_DIR [ROUNDS [DELAYS]]}" && pwd)
rounds=${2:-3}
delays=${3:-0 20 50}
count=1000
default_parallelism=16
loom="$build/src/loom"
emulator="$build/emulator/loom-emulator"
for program in "$loom" "$emulator"; do
  [ -x "$program" ] || { echo "missing $program: build loom and loom-emulator" >&2; exit 1; }
done
work=$(mktemp -d)
emulator_pid=
stop_emulator() {
  if [ -n "$emulator_pid" ]; then
    kill "$emulator_pid" 2>/dev/null || true
    wait "$emulator_pid" 2>/dev/null || true
    emulator_pid=
  fi
}
trap 'stop_emulator; rm -rf "$work"' EXIT
# No settings file may be found: the flags below are all loom reads.
export HOME="$work"
cd "$work"

# The documents: connectors with Base64 credentials and expiry policies, in turn.
mkdir -p docs backups data
for ((n = 0; n < count; n++)); do
  name=$(printf 'item-%04d' "$n")
  if ((n % 2 == 0)); then
    printf '{"kind":"Connector","metadata":{"name":"%s","description":"card"},"specVersion":"v1","selector":{"priority":50,"expressions":[]},"spec":{"library":"sandbox","configuration":"eyJtb2RlIjoiZHluYW1pYyJ9"}}\n' "$name"
  else
    printf '{"kind":"PolicyChargeExpiry","metadata":{"name":"%s"},"specVersion":"v1","spec":{"timeout":86400000000000,"attempts":%d}}\n' "$name" $((n % 7 + 1))
  fi >"docs/$name.json"
done

# Starts the emulator on the stored data with an answer delay of $1 ms.
start_emulator() {
  coproc EMULATOR { exec "$emulator" --port 0 --project-id bench --access-token bench --data-dir "$work/data" --answer-delay "$1ms"; }
  emulator_pid=$EMULATOR_PID
  local line
  read -r line <&"${EMULATOR[0]}"
  host=${line#listening on }
}

# Runs loom against the emulator, its output discarded; fails on a status other than 0.
run_loom() {
  "$loom" "$@" --api-host "$host" --project-id bench --access-token bench >/dev/null 2>&1
}

start_emulator 0
run_loom apply -d docs || { echo "storing the documents failed" >&2; exit 1; }
stop_emulator

commands=("backup" "diff -d $work/docs" "apply --dry-run -d $work/docs")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# Median wall seconds of every delay, command and parallelism, keyed "DELAY|COMMAND|N".
declare -A median
for delay in $delays; do
  start_emulator "$delay"
  declare -A times=()
  for ((round = 0; round < rounds; round++)); do
    # Each round starts with the next run, so that none always goes first.
    runs=()
    for command in "${commands[@]}"; do
      for parallelism in 1 "$default_parallelism"; do runs+=("$command|$parallelism"); done
    done
    for ((turn = 0; turn < ${#runs[@]}; turn++)); do
      run=${runs[$(((turn + round) % ${#runs[@]}))]}
      command=${run%|*}
      parallelism=${run#*|}
      args=($command)
      [ "$parallelism" = "$default_parallelism" ] || args+=(--parallelism "$parallelism")
      started=$(date +%s.%N)
      (cd backups && run_loom "${args[@]}") || { echo "loom $command failed at delay $delay ms" >&2; exit 1; }
      ended=$(date +%s.%N)
      rm -rf backups/loom-*
      times[$run]+="$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.3f ", b - a }')"
    done
  done
  stop_emulator
  for run in "${!times[@]}"; do
    median["$delay|$run"]=$(printf '%s\n' ${times[$run]} | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  done
  unset times
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "$count stored configurations, $rounds interleaved rounds; load average $load_before before, $load_after after"
printf '%-6s %-30s %8s %8s %8s %8s %8s  %s\n' delay command "N=1 s" "N=$default_parallelism s" "floor s" "limit s" speed-up "verdict (at 50 ms: within limit, 10x)"
for delay in $delays; do
  for command in "${commands[@]}"; do
    one=${median["$delay|$command|1"]}
    many=${median["$delay|$command|$default_parallelism"]}
    zero=${median["0|$command|$default_parallelism"]:-}
    awk -v delay="$delay" -v command="loom ${command//$work\//}" -v one="$one" -v many="$many" -v zero="$zero" \
      -v count="$count" -v n="$default_parallelism" 'BEGIN {
        floor = int((count + n - 1) / n) * delay / 1000
        limit = zero == "" ? "-" : sprintf("%.2f", 2 * floor + zero)
        speedup = one / (many > 0 ? many : 0.001)
        verdict = ""
        if (delay == 50 && zero != "") verdict = (many <= limit + 0 && speedup >= 10) ? "ok" : "under target"
        printf "%-6s %-30s %8.2f %8.2f %8.2f %8s %7.1fx  %s\n", delay " ms", command, one, many, floor, limit, speedup, verdict
      }'
  done
done
