#!/usr/bin/env bash
# Builds the Debian package of release VERSION of loom, loom_VERSION_ARCH.deb,
# into OUTDIR, and checks it with lintian when lintian is installed.
# Usage: scripts/package.sh VERSION OUTDIR [cmake options]
# The build is made in build-release/, as scripts/release.sh makes it.
set -euo pipefail

source "$(dirname "$0")/lib/release_build.sh"
release_configure "$0" "$@"
cmake --build "$build_dir" -j "$(nproc)"
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb="loom_${version}_$(dpkg --print-architecture).deb"
mv "$build_dir/$deb" "$outdir/$deb"
echo "$outdir/$deb  $(stat -c %s "$outdir/$deb") bytes"
dpkg-deb --field "$outdir/$deb" Depends Recommends

if command -v lintian >/dev/null; then
  # An error or a warning fails the package; the informational and pedantic
  # tags are shown with their explanations.
  lintian --pedantic --info --fail-on error,warning "$outdir/$deb"
  echo "lintian found no errors or warnings"
else
  echo "lintian is not installed; the package is not checked"
fi
