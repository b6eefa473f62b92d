#!/usr/bin/env bash
# Draws a handful of songs with `melvane-tool render` into OUT_DIR, to look
# at the layout by eye: chorus, tab, grid, defined chords, non-ASCII lyrics,
# highlights and inline comments, each with chord names and with diagrams,
# transposed, in the three chorus styles, and one auto-zoomed window.
#
# Usage: scripts/render-samples.sh OUT_DIR [MELVANE_TOOL]
# The corpus is taken from $MELVANE_CORPUS, else ../shared/corpus beside the
# source tree. The tool runs with a fresh home, so the factory settings apply.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: render-samples.sh OUT_DIR [MELVANE_TOOL]}"
tool="${2:-$here/build/src/melvane-tool}"
corpus="${MELVANE_CORPUS:-$here/../shared/corpus}"

[ -x "$tool" ] || { echo "render-samples: no tool at $tool" >&2; exit 1; }
mkdir -p "$out"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# Highlights, inline comments, a block label and a link: none of the corpus
# songs has them, so this one is written here.
own="$home/marks.pro"
cat > "$own" <<'EOF'
{title: Marks and Comments}
{subtitle: Highlights, inline comments, blocks}
{define: Gadd9 base-fret 1 frets 3 2 0 2 0 3}
{soblk: Verse}
[G]Sing it {soh}bright and [C]clear{eoh} tonight {c: softly}
[Am]Under {soh #ffd080}the [D]lantern{eoh} light {ci: repeat}
{eoblk}
{soc}
[Gadd9]Ça va, [C]señor, [D]grüß dich, [G]ahoj
{eoc}
See www.example.org/songs for more
EOF

# Global options (before the subcommand) for the next render calls.
global=()

render() { # NAME SONG [OPTIONS...]
    local name="$1" song="$2"
    shift 2
    if HOME="$home" XDG_RUNTIME_DIR="$home" "$tool" ${global[@]+"${global[@]}"} render "$song" \
        --out "$out/$name.png" "$@"; then
        echo "$out/$name.png"
    else
        echo "render-samples: $name failed" >&2
    fi
}

songs=(
    "chorus:$corpus/chordii/swing-low.cho"
    "tab:$corpus/chordii/everybody-hurts.cho"
    "grid:$corpus/chordpro-ref/cho008.cho"
    "defines:$corpus/ukegeeks/defining-extra-chords.mr-ukegeek.cpm.txt"
    "french:$corpus/tabs-fr/songs.cho"
    "italian:$corpus/scout-it/colore del sole.txt"
    "marks:$own"
)

for entry in "${songs[@]}"; do
    name="${entry%%:*}"
    song="${entry#*:}"
    render "$name" "$song"
    render "$name-diagrams" "$song" --diagrams
    render "$name-up2" "$song" --transpose 2
done

for style in bar indent shade; do
    render "chorus-$style" "$corpus/chordii/swing-low.cho" --chorus "$style"
    render "marks-$style" "$own" --chorus "$style"
done
global=(--instrument Piano)
render "marks-piano" "$own" --diagrams
global=()
render "marks-large" "$own" --diagrams --scale 10 --width 700
render "french-window" "$corpus/tabs-fr/songs.cho" --autozoom --width 1000 --height 700
render "tab-window" "$corpus/chordii/everybody-hurts.cho" --autozoom --width 800 --height 600 --diagrams
