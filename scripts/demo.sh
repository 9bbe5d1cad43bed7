#!/usr/bin/env bash
# Builds loom and runs its main job on the example documents: validates them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target loom
./build/loom validate -d examples -R
