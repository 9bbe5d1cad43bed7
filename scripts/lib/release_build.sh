# Shared by release.sh and package.sh, which build the same release: reads
# VERSION OUTDIR [cmake options] from the caller's arguments, checks them,
# and configures build-release/ for that version. Sets `version`, `outdir`
# (absolute) and `build_dir`, and leaves the working directory at the
# repository's root.
# Usage (sourced): release_configure SCRIPT_NAME "$@"

release_configure() {
  local script=$1
  shift
  if [ $# -lt 2 ]; then
    echo "usage: $script VERSION OUTDIR [cmake options]" >&2
    exit 2
  fi
  version=$1
  outdir=$2
  shift 2
  if ! [[ $version =~ ^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)$ ]]; then
    echo "$(basename "$script"): VERSION must be MAJOR.MINOR.PATCH, not \"$version\"" >&2
    exit 2
  fi
  mkdir -p "$outdir"
  outdir=$(cd "$outdir" && pwd)
  cd "$(dirname "${BASH_SOURCE[0]}")/../.."

  build_dir=build-release
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOOM_BUILD_TESTS=OFF -DLOOM_BUILD_BENCH=OFF \
    -DLOOM_RELEASE_VERSION="$version" "$@" >/dev/null
}
