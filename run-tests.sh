#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build/test, failing
# on any compiler warning, and runs every test. Starts a virtual X server when there is no
# display. The benchmarks are compiled here so that they keep building, but not run:
# ./run-bench.sh measures them.
# Arguments go to ctest, e.g. ./run-tests.sh -R test_ui (CTest names start with their program).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCV_SANITIZE=ON -DCV_WERROR=ON
cmake --build build/test

source tools/setup/virtual-display.sh
trap stop_virtual_display EXIT
start_virtual_display
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300 "$@"
