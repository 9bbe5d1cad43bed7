#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, test and benchmark loom.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgrpc++-dev libgrpc-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler
  libabsl-dev libre2-dev libc-ares-dev zlib1g-dev
  libcurl4-openssl-dev libssl-dev libyaml-cpp-dev libtomlplusplus-dev rapidjson-dev libsimdjson-dev nlohmann-json3-dev
  libsqlite3-dev
  libgtest-dev libgmock-dev
  openssl ca-certificates hyperfine time libxml2-utils patch patchutils man-db
  python3 python3-jsonschema
  bash-completion zsh fish
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    # A stock Debian without sudo leaves only root able to install: say what
    # to run rather than failing on a missing command.
    if ! command -v sudo >/dev/null 2>&1; then
      echo "install.sh: installing packages needs root, and sudo is not installed; run as root:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
