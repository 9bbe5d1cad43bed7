#!/usr/bin/env bash
# Builds loom and runs the whole test suite (unit and end-to-end tests).
#   scripts/run-tests.sh             the release build, in build/
#   scripts/run-tests.sh --sanitize  an AddressSanitizer + UBSan build, in build-asan/,
#                                    leak checking included
#   scripts/run-tests.sh --thread    the tests of the concurrent parts alone, under
#                                    ThreadSanitizer, in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DLOOM_WERROR=ON)
targets=()
case "${1:-}" in
  --sanitize)
    build_dir=build-asan
    cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOOM_SANITIZE=ON -DLOOM_BUILD_BENCH=OFF -DLOOM_WERROR=ON)
    ;;
  --thread)
    build_dir=build-tsan
    cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOOM_THREAD_SANITIZE=ON -DLOOM_BUILD_BENCH=OFF -DLOOM_WERROR=ON)
    targets=(--target loom_concurrency_tests)
    ;;
  "") ;;
  *)
    echo "usage: scripts/run-tests.sh [--sanitize | --thread]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
# The leaks that are meant, and the reports of ThreadSanitizer that are no
# races, are named in the programs themselves (see cmake/sanitizers.cmake),
# so that they hold also for a program that a test runs with an environment
# of its own.
export ASAN_OPTIONS=abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
