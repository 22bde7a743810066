#!/usr/bin/env bash
# Fuzzes one target, or all of them, with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
#   fuzz/run.sh TARGET|all [SECONDS]      (SECONDS per target, 300 by default)
# Builds with clang in build/fuzz (clang and its sanitizer runtimes are installed first when
# missing). FUZZ_JOBS targets run at once with "all" (1 by default). Each target's corpus grows
# in build/fuzz/corpus/<target>/ from its seeds; a crash leaves its input in
# build/fuzz/crashes/<target>/ and the run's log in build/fuzz/logs/<target>.log: minimise it
# (fuzz_<target> -minimize_crash=1 ...) and keep it in fuzz/regressions/<target>/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: fuzz/run.sh TARGET|all [SECONDS]" >&2
    exit 2
fi
what=$1
seconds=${2:-300}
jobs=${FUZZ_JOBS:-1}

tools/setup/install-deps
tools/setup/install-deps fuzz/debian-packages.txt
export CCACHE_BASEDIR="$root"
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCV_FUZZ=ON -DCV_BUILD_TESTS=OFF -DCV_BUILD_BENCH=OFF >/dev/null

if [[ "$what" == all ]]; then
    targets=()
    for list in "$build"/fuzz/*.seeds; do
        targets+=("$(basename "$list" .seeds)")
    done
else
    [[ -f "$build/fuzz/$what.seeds" ]] || { echo "no fuzz target '$what'" >&2; exit 2; }
    targets=("$what")
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

# Runs one target for the given time in a scratch working folder and prints one summary line.
fuzz_one() {
    local name=$1 corpus=$root/$build/corpus/$1 crashes=$root/$build/crashes/$1/
    local log=$root/$build/logs/$1.log seeds=()
    mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
    # libFuzzer reads folders only: a seed named as a single file joins the corpus.
    while read -r place; do
        if [[ -d "$place" ]]; then
            seeds+=("$place")
        elif [[ -f "$place" ]]; then
            cp "$place" "$corpus/"
        fi
    done <"$build/fuzz/$name.seeds"
    local work status=ok
    work=$(mktemp -d)
    (cd "$work" && "$root/$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes" \
        "$corpus" "${seeds[@]}") >"$log" 2>&1 || status=FAILED
    rm -rf "$work"
    local execs rate cov ft
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)
    printf '%-16s %-6s %10s execs %8s/s  cov %6s  ft %6s  corpus %5s\n' "$name" "$status" \
        "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" "$(ls "$corpus" | wc -l)"
    [[ $status == ok ]]
}

failed=0
running=0
for name in "${targets[@]}"; do
    fuzz_one "$name" &
    if (( ++running >= jobs )); then
        wait -n || failed=1
        ((running--))
    fi
done
while (( running > 0 )); do
    wait -n || failed=1
    ((running--))
done
if (( failed )); then
    echo "A target failed: see its log in $build/logs/ and its input in $build/crashes/." >&2
fi
exit "$failed"
