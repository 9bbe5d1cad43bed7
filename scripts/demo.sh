#!/usr/bin/env bash
# Builds loom and runs its main job on the example documents: validates them,
# then applies them to a local emulator on a free port and lists what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target loom loom-emulator

loom=build/src/loom
"$loom" validate -d examples -R

out=$(mktemp)
build/emulator/loom-emulator --port 0 --project-id demo-project --access-token demo-token >"$out" &
emulator=$!
trap 'kill "$emulator" 2>/dev/null; wait "$emulator" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 100); do
  grep -q "listening on" "$out" && break
  sleep 0.1
done
address=$(sed -n 's/^listening on //p' "$out" | head -1)
[ -n "$address" ] || { echo "the emulator did not start" >&2; exit 1; }

export PROJECTID=demo-project ACCESSTOKEN=demo-token APIHOST="$address"
"$loom" apply --dry-run -d examples -R
"$loom" apply -d examples -R
"$loom" list
# Everything is applied now: the diff is empty and its status 0.
"$loom" diff -d examples -R
