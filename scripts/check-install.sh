#!/bin/sh
# Installs the build into a temporary prefix, moves the install away from the
# build folder and checks that every file is in place, that the desktop files
# validate and that the installed melvane-tool finds its chord databases.
# Usage: scripts/check-install.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/staged/usr" >/dev/null
# Moved, so nothing can be found through a path into the build folder.
mv "$work/staged/usr" "$work/usr"
p="$work/usr"
app=example.ardentis.Melvane

for f in bin/melvane bin/melvane-tool bin/melvane-tool-draw bin/melvane-tool-sync bin/melvane-cloud-server \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/mime/packages/melvane-chordpro.xml \
         share/man/man1/melvane.1 share/man/man1/melvane-tool.1 share/man/man1/melvane-cloud-server.1 \
         share/melvane/Greensleeves.pdb share/melvane/Guitar.pdb share/melvane/Ukulele_C.pdb \
         share/melvane/help/index.html share/melvane/help/chordpro.html; do
    [ -s "$p/$f" ] || fail "missing $f"
done
for side in 16 22 24 32 48 64 128 256; do
    [ -s "$p/share/icons/hicolor/${side}x${side}/apps/melvane.png" ] || fail "missing the ${side}px icon"
done
[ "$(ls "$p/share/melvane/"*.pdb | wc -l)" -eq 19 ] || fail "expected 18 chord databases and the sample song"
# Every page, picture and style sheet a help page links to is installed with it.
help="$p/share/melvane/help"
for page in "$help"/*.html; do
    for target in $(grep -o '\(src\|href\)="[^"#:]*"' "$page" | sed 's/^[a-z]*="\(.*\)"$/\1/' | sort -u); do
        [ -s "$help/$target" ] || fail "$(basename "$page") links to missing $target"
    done
done
grep -q 'melvane-tool' "$p/share/man/man1/melvane-tool.1" || fail "melvane-tool.1 lacks the program's help"
grep -q 'adduser' "$p/share/man/man1/melvane-cloud-server.1" || fail "melvane-cloud-server.1 lacks the program's help"
"$p/bin/melvane-cloud-server" --version | grep -q '^melvane-cloud-server ' || fail "installed melvane-cloud-server does not start"

desktop-file-validate "$p/share/applications/$app.desktop" || fail "desktop-file-validate refused the .desktop file"
appstreamcli validate --no-net "$p/share/metainfo/$app.metainfo.xml" >/dev/null \
    || fail "appstreamcli refused the metainfo"

out=$(cd "$work" && HOME="$work" "$p/bin/melvane-tool" chorddb C) || fail "installed melvane-tool chorddb failed"
echo "$out" | grep -q '"frets"' || fail "installed melvane-tool found no chord fingerings"
# A drawing command: melvane-tool hands it to the installed melvane-tool-draw.
printf '{title: Installed}\n[C]One [G]line\n' > "$work/song.pro"
(cd "$work" && HOME="$work" QT_QPA_PLATFORM=offscreen "$p/bin/melvane-tool" render song.pro --out song.png) \
    || fail "installed melvane-tool render failed"
[ -s "$work/song.png" ] || fail "installed melvane-tool render wrote no picture"
# A cloud command: melvane-tool hands it to the installed melvane-tool-sync.
(cd "$work" && HOME="$work" "$p/bin/melvane-tool" sync --status) | grep -q '"signedIn":false' \
    || fail "installed melvane-tool sync --status failed"
echo "check-install: ok"
