#!/bin/sh
# Copies the seed inputs into each fuzz target's corpus folder: the small
# seeds kept in fuzz/seeds, the saved reproducers in fuzz/regressions, the
# song corpus beside the repository for the targets that read songs, and the
# chord and song databases the normal build writes. Files already there are
# kept, so the corpus only grows.
#
#   fuzz/seed.sh [TARGET...]      (all targets when none is named)
#
# MELVANE_FUZZ_DIR   where the corpora live (default ~/.cache/melvane-fuzz)
# MELVANE_SONGS      the song corpus (default ../shared/corpus beside the repository)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
fuzzdir=${MELVANE_FUZZ_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/melvane-fuzz}
songs=${MELVANE_SONGS:-$repo/../shared/corpus}

targets="$*"
[ -n "$targets" ] || targets=$(cd "$repo/fuzz/seeds" && ls)

copy_into() { # corpus folder, then files
    dest=$1
    shift
    for file in "$@"; do
        [ -f "$file" ] || continue
        # Named by content, so a song of the same name from another folder is kept too.
        name=$(cksum < "$file" | cut -d' ' -f1)
        [ -e "$dest/seed-$name" ] || cp "$file" "$dest/seed-$name"
    done
}

song_files() {
    [ -d "$songs" ] || return 0
    find "$songs" -type f \( -iname '*.pro' -o -iname '*.cho' -o -iname '*.chopro' -o -iname '*.crd' \
        -o -iname '*.txt' -o -iname '*.csg' \) -size -64k
}

for target in $targets; do
    corpus=$fuzzdir/corpus/$target
    mkdir -p "$corpus"
    copy_into "$corpus" "$repo/fuzz/seeds/$target"/* "$repo/fuzz/regressions/$target"/*
    case $target in
    fuzz_song_text | fuzz_song_layout | fuzz_tab_conversion | fuzz_html_export | fuzz_nashville | fuzz_chord_definition)
        song_files | while read -r file; do copy_into "$corpus" "$file"; done ;;
    fuzz_palm_database | fuzz_chord_database | fuzz_palm_import)
        for build in "$repo"/build*; do
            copy_into "$corpus" "$build"/src/*.pdb "$build"/tools/*/*.pdb
        done ;;
    esac
    echo "$target: $(ls "$corpus" | wc -l) inputs in $corpus"
done
