#!/usr/bin/env bash
# Builds the Debian package of release VERSION of loom, loom_VERSION_ARCH.deb,
# into OUTDIR, and checks it with lintian when lintian is installed.
# Usage: scripts/package.sh VERSION OUTDIR [cmake options]
# The build is made in build-release/, as scripts/release.sh makes it.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 VERSION OUTDIR [cmake options]" >&2
  exit 2
fi
version=$1
outdir=$2
shift 2
if ! [[ $version =~ ^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)$ ]]; then
  echo "package.sh: VERSION must be MAJOR.MINOR.PATCH, not \"$version\"" >&2
  exit 2
fi
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
cd "$(dirname "$0")/.."

build_dir=build-release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOOM_BUILD_TESTS=OFF -DLOOM_BUILD_BENCH=OFF \
  -DLOOM_RELEASE_VERSION="$version" "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb="loom_${version}_$(dpkg --print-architecture).deb"
mv "$build_dir/$deb" "$outdir/$deb"
echo "$outdir/$deb  $(stat -c %s "$outdir/$deb") bytes"
dpkg-deb --field "$outdir/$deb" Depends Recommends

if command -v lintian >/dev/null; then
  lintian --info "$outdir/$deb"
  echo "lintian found no errors"
else
  echo "lintian is not installed; the package is not checked"
fi
