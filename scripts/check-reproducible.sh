#!/usr/bin/env bash
# Checks that a build can be reproduced: builds the Debian package of the
# commit checked out (HEAD) twice, as scripts/package.sh builds it, from two
# clones in folders of different paths and without the compiler cache, then
# compares loom and the package byte for byte. Changes not yet committed are
# not part of the check. It takes two full release builds.
# Usage: scripts/check-reproducible.sh [VERSION]   (the project's version by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=${1:-$(sed -n 's/^project(loom VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "check-reproducible.sh: building commit $commit; the changes not committed are left out" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Two places whose paths differ in length as well as in name.
first="$work/a/loom"
second="$work/second-place/loom-again"
for clone in "$first" "$second"; do
  git clone -q --shared --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  echo "building $commit in $clone"
  # Each build compiles every object itself: an object taken from the cache
  # could have been compiled in the other place.
  CCACHE_DISABLE=1 "$clone/scripts/package.sh" "$version" "$clone/dist" >"$clone.log" 2>&1 ||
    { cat "$clone.log" >&2; exit 1; }
done

deb="loom_${version}_$(dpkg --print-architecture).deb"
status=0
for file in build-release/src/loom "dist/$deb"; do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "same: $file  $(sha256sum <"$first/$file" | cut -d' ' -f1)"
  else
    echo "DIFFERENT: $file" >&2
    status=1
  fi
done
if [ "$status" -ne 0 ] && command -v diffoscope >/dev/null; then
  diffoscope "$first/build-release/src/loom" "$second/build-release/src/loom" || true
  diffoscope "$first/dist/$deb" "$second/dist/$deb" || true
elif [ "$status" -ne 0 ]; then
  echo "(diffoscope, when installed, shows where the files differ)" >&2
fi
exit "$status"
