#!/usr/bin/env bash
# Plants each kind of breach in a copy of src/ and checks that
# scripts/check-layers.sh names it and fails, and that the tree as it is passes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_copy() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/scripts"
  cp "$root/scripts/check-layers.sh" "$work/tree/scripts/"
  cp -r "$root/src" "$work/tree/src"
}

failures=0
expect() {
  local name=$1 want_status=$2 want_out=$3 out status=0
  out=$(bash "$work/tree/scripts/check-layers.sh" 2>&1) || status=$?
  if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ]; then
    printf 'FAIL %s: status %s, output:\n%s\nwanted status %s, output:\n%s\n' \
      "$name" "$status" "$out" "$want_status" "$want_out"
    failures=$((failures + 1))
  fi
}

fresh_copy
expect "the tree as it is" 0 ""

fresh_copy
mkdir "$work/tree/src/newpart"
printf '#include "cmd/options.h"\n' >"$work/tree/src/newpart/part.cpp"
expect "a folder the table does not place" 1 "src/newpart/: a folder of code that scripts/check-layers.sh does not place"

fresh_copy
printf '#include "api.pb.h"\n' >"$work/tree/src/cmd/generated_user.cpp"
expect "generated types outside client/" 1 \
  'src/cmd/generated_user.cpp:1:#include "api.pb.h" (generated types are for client/ only)'

fresh_copy
printf '#include "cmd/options.h"\n' >"$work/tree/src/json/upward.h"
expect "an include pointing up" 1 'src/json/upward.h:1:#include "cmd/options.h" (not allowed in json/)'

[ "$failures" -eq 0 ] && echo "check-layers: every case passed"
exit "$failures"
