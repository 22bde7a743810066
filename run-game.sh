#!/usr/bin/env bash
# Builds the game (release build in build/release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps
export CCACHE_BASEDIR="$PWD"

# The player's build leaves out the tests, their fixture writers and the benchmarks; the test
# command builds those.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCV_BUILD_TESTS=OFF -DCV_BUILD_BENCH=OFF
cmake --build build/release

exec build/release/app/cvgame "$@"
