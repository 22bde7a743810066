#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build/test and
# runs every test. Starts a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps
export CCACHE_BASEDIR="$PWD"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCV_SANITIZE=ON
cmake --build build/test

if [[ -z "${DISPLAY:-}" ]]; then
    displayfile=$(mktemp)
    Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$displayfile" >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$displayfile"' EXIT
    for _ in $(seq 100); do
        [[ -s "$displayfile" ]] && break
        sleep 0.1
    done
    [[ -s "$displayfile" ]] || { echo "Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n1 "$displayfile")"
fi
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300
