#!/usr/bin/env bash
# Builds release VERSION of loom and lays it out under OUTDIR as the update
# server serves it, so that OUTDIR can be published as it is:
#   OUTDIR/tools/loom/dist/version.txt                  the latest version in OUTDIR
#   OUTDIR/tools/loom/VERSION/linux/loom(.sha256)       what self-update installs, and its checksum
#   OUTDIR/tools/loom/VERSION/loom-VERSION-linux-ARCH.tar.gz(.sha256)
#                                                       loom, its completion scripts, manual pages
#                                                       and the copyright file of the Debian package
# Usage: scripts/release.sh VERSION OUTDIR [cmake options]
#   e.g. scripts/release.sh 0.4.1 out -DLOOM_UPDATE_BASE_URL=https://updates.example.com
# The build is made in build-release/.
set -euo pipefail

source "$(dirname "$0")/lib/release_build.sh"
release_configure "$0" "$@"
cmake --build "$build_dir" -j "$(nproc)" --target loom loom-docs
cmake -DLOOM="$build_dir/src/loom" -DVERSION="$version" -DSHARE_DIR="$build_dir/share" -DARCH="$(uname -m)" \
  -DOUT_DIR="$outdir" -P cmake/release_tree.cmake

release="$outdir/tools/loom/$version/linux/loom"
# A release must run on a stock Debian 12: it may need the C library and zlib
# (both of required priority, so on every system) and OpenSSL's libssl3 (which
# the Debian package depends on, and most systems have), and nothing else.
extra=$(ldd "$release" | awk '{print $1}' |
  grep -Ev '^(linux-vdso\.so\.1|libc\.so\.6|libm\.so\.6|libz\.so\.1|libssl\.so\.3|libcrypto\.so\.3|/.*/ld-linux[-.a-z0-9_]*\.so\.[0-9]+)$' ||
  true)
if [ -n "$extra" ]; then
  echo "release.sh: $release needs shared objects beyond the C library, zlib and OpenSSL:" $extra >&2
  exit 1
fi
stamped=$("$release" version 2>&1)
if [ "$stamped" != "Loom Version: $version" ]; then
  echo "release.sh: the release reports \"$stamped\"" >&2
  exit 1
fi

echo "release $version of loom in $outdir:"
(cd "$outdir" && find "tools/loom/$version" "tools/loom/dist" -type f -printf '  %p  %s bytes\n' | sort)
