#!/usr/bin/env bash
# Runs every benchmark program of a build (default: build/).
set -euo pipefail
build=${1:-build}
for program in "$build"/bench/bench_*; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2
done
# One melvane-tool process per song against chordii's (ratio of medians).
if command -v chordii >/dev/null; then
    echo "== compare-chordii"
    "$(dirname "$0")/compare-chordii.py" --tool "$build/src/melvane-tool"
    echo "== compare-chordii-html"
    "$(dirname "$0")/compare-chordii-html.py" --tool "$build/src/melvane-tool"
fi
