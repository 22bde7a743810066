#!/usr/bin/env bash
# Builds the benchmarks as the player's build is built (optimised, no sanitizers) in
# build/bench, runs them and prints every program's ratios together at the end.
#   ./run-bench.sh [FILTER]   FILTER: runs only the programs whose name matches it (grep -E),
#                             e.g. ./run-bench.sh 'image|files'
set -euo pipefail
cd "$(dirname "$0")"
tools/setup/install-deps
export CCACHE_BASEDIR="$PWD"
filter="${1:-}"

# Same configuration as ./run-game.sh, plus the benchmarks.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCV_BUILD_TESTS=OFF -DCV_BUILD_BENCH=ON
cmake --build build/bench --target benchmarks

programs=()
for program in build/bench/bench/bench_*; do
    [[ -x "$program" ]] || continue
    [[ -z "$filter" ]] || basename "$program" | grep -Eq -- "$filter" || continue
    programs+=("$program")
done
[[ ${#programs[@]} -gt 0 ]] || { echo "No benchmark program matches \"$filter\""; exit 1; }

summary=$(mktemp)
source tools/setup/virtual-display.sh
trap 'stop_virtual_display; rm -f "$summary"' EXIT
start_virtual_display
export SDL_AUDIODRIVER=dummy

failed=0
for program in "${programs[@]}"; do
    name=$(basename "$program")
    echo "== $name"
    printf '%s\n' "$name" >>"$summary"
    CV_BENCH_SUMMARY="$summary" "$program" || { echo "$name failed" | tee -a "$summary"; failed=1; }
    echo >>"$summary"
done

echo
echo "==== Ratios (optimised build without sanitizers, build/bench) ===="
cat "$summary"
exit $failed
