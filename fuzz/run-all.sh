#!/bin/bash
# Builds the fuzz targets (clang, build-fuzz/), seeds their corpora and runs
# each for the given number of seconds, one after the other.
#
#   fuzz/run-all.sh SECONDS [TARGET...]   run every target (or those named)
#   fuzz/run-all.sh --totals              seconds and runs so far, per target
#   fuzz/run-all.sh --list                the targets
#
# MELVANE_FUZZ_DIR    corpora, crash files and the run log
#                     (default ${XDG_CACHE_HOME:-~/.cache}/melvane-fuzz)
# MELVANE_FUZZ_BUILD  the fuzz build folder (default build-fuzz in the repository)
# MELVANE_FUZZ_ARGS   more options for every fuzzer (e.g. "-max_len=4096")
#
# Crashes, timeouts and out-of-memory inputs are kept in
# $MELVANE_FUZZ_DIR/artifacts/TARGET/. Each run appends one line to
# $MELVANE_FUZZ_DIR/runs.log: date, target, seconds, runs, result.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
fuzzdir=${MELVANE_FUZZ_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/melvane-fuzz}
build=${MELVANE_FUZZ_BUILD:-$repo/build-fuzz}
log=$fuzzdir/runs.log

all_targets() {
    sed -n 's/^melvane_fuzz_target(\([a-z_]*\) .*/\1/p' "$repo/fuzz/CMakeLists.txt"
}

# The dictionary of the input's language, when the target has one.
dictionary() {
    case $1 in
    fuzz_song_text | fuzz_song_layout | fuzz_tab_conversion | fuzz_html_export | fuzz_nashville | \
        fuzz_chord_definition | fuzz_chord_names | fuzz_playlist)
        echo "$repo/fuzz/chordpro.dict" ;;
    fuzz_font_settings | fuzz_cloud_answers | fuzz_server_requests)
        echo "$repo/fuzz/json.dict" ;;
    esac
}

print_totals() {
    [ -f "$log" ] || { echo "no runs yet ($log)"; return; }
    printf "%-24s %6s %10s %14s %s\n" target runs seconds executions findings
    awk '{ seconds[$2] += $3; runs[$2] += $4; count[$2]++; if ($5 == "finding") failed[$2]++ }
         END { for (t in seconds) printf "%-24s %6d %10d %14d %d\n", t, count[t], seconds[t], runs[t], failed[t] + 0 }' \
        "$log" | sort
}

case ${1:-} in
--totals) print_totals; exit 0 ;;
--list) all_targets; exit 0 ;;
'' | -h | --help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 1 ;;
esac

seconds=$1
shift
[[ $seconds =~ ^[0-9]+$ ]] || { echo "SECONDS must be a whole number" >&2; exit 1; }
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(all_targets)

if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMELVANE_FUZZ=ON -DMELVANE_BUILD_TESTS=OFF -DMELVANE_BUILD_BENCH=OFF
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
"$repo/fuzz/seed.sh" "${targets[@]}" > /dev/null
mkdir -p "$fuzzdir"

for target in "${targets[@]}"; do
    corpus=$fuzzdir/corpus/$target
    artifacts=$fuzzdir/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    command=("$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
        -artifact_prefix="$artifacts/" -print_final_stats=1)
    dict=$(dictionary "$target")
    [ -z "$dict" ] || command+=(-dict="$dict")
    # shellcheck disable=SC2206
    command+=(${MELVANE_FUZZ_ARGS:-} "$corpus")
    output=$fuzzdir/$target.last.log
    echo "== $target"
    echo "   ${command[*]}"
    result=ok
    start=$(date +%s)
    if ! QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$repo/fuzz/lsan.supp" \
        nice -n 10 "${command[@]}" > "$output" 2>&1; then
        # A finding leaves its input behind; anything else is a failure to run.
        grep -q "Test unit written" "$output" && result=finding || result=error
    fi
    elapsed=$(( $(date +%s) - start ))
    runs=$(sed -n 's/^Done \([0-9]*\) runs in .*/\1/p' "$output" | tail -1)
    if [ -z "$runs" ]; then
        # A finding stops the run before the summary; the stats still count.
        runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$output" | tail -1)
    fi
    runs=${runs:-0}
    echo "   $elapsed s, $runs runs, $result (output: $output)"
    [ "$result" = ok ] || grep -m3 -E "ERROR|fuzz check failed|Test unit written" "$output" | sed 's/^/   /' || true
    echo "$(date -u +%Y-%m-%dT%H:%M:%SZ) $target $elapsed $runs $result" >> "$log"
done
echo
print_totals
