#!/usr/bin/env bash
# Times the start of melvane over a generated song folder: from program start
# to the shown window with the filled, sorted song list (the program closes
# itself then). Runs in a throw-away home, so no real settings are touched.
#   scripts/time-startup.sh [BUILD_DIR] [SONGS] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
songs=${2:-50000}
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/../shared/tools/gen-corpus.py" "$work/songs" --songs "$songs" --quiet
mkdir -p "$work/home"
for _ in $(seq "$runs"); do
    env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
        QT_QPA_PLATFORM=offscreen MELVANE_QUIT_WHEN_SHOWN=1 \
        /usr/bin/time -f "%e s elapsed (%U s user, %S s system)" "$build/src/melvane" "$work/songs" 2>&1 |
        grep elapsed
done
