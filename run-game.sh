#!/usr/bin/env bash
# Builds the game (release build in build/release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release

if [[ -x build/release/app/cvgame ]]; then
    exec build/release/app/cvgame "$@"
fi
echo "The engine and its tests are built; there is no game program to run yet."
