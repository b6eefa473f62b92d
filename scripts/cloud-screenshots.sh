#!/usr/bin/env bash
# Signs in to a melvane-cloud-server on loopback in the real window on a
# virtual X display, synchronises a copy of a song folder and takes three
# screenshots: the service's sign-in page with the account typed in, the
# progress window mid-sync and the Melvane Cloud menu signed in. Runs in a
# throw-away home, so no real settings, tokens or songs are touched.
#   scripts/cloud-screenshots.sh [BUILD_DIR] [SONG_FOLDER] [OUT_DIR]
# Needs Xvfb, xdotool and netpbm (xwdtopnm, pnmtopng).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
songs=${2:-$here/../shared/corpus}
out=${3:-$PWD}
display=${MELVANE_DISPLAY:-:98}
port=${MELVANE_PORT:-18443}
password='correct horse battery'

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    cp "$work/melvane.log" "$out/melvane.log" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The whole screen, or only the window $2: without a window manager the
# screen's picture misses what later windows and menus drew; each window's
# own picture has it.
shot() {
    if [ -n "${2:-}" ]; then
        xwd -id "$2" -display "$display" | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1"
    else
        xwd -root -display "$display" | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1"
    fi
    echo "screenshot $out/$1"
}
# Waits up to $2 seconds for a window whose title matches $1.
window() {
    local id
    for _ in $(seq $((${2:-30} * 4))); do
        id=$(DISPLAY=$display xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ] &&
            { echo "$id"; return 0; }
        sleep 0.25
    done
    echo "no window '$1'; the program said:" >&2
    grep -v OpenType "$work/melvane.log" | grep -A30 "SIGSEGV" | grep "^#" | cut -c1-200 | head -30 >&2
    find "$work/home" -name melvanetrace.txt -exec tail -15 {} \; >&2
    shot cloud-failed.png >&2
    return 1
}
keys() { DISPLAY=$display xdotool "$@"; }

mkdir -p "$out" "$work/home/.config/Ardentis"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
pids+=($!)
sleep 1
kill -0 "${pids[0]}" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }

server="$build/src/server/melvane-cloud-server"
printf '%s\n%s\n' "$password" "$password" | "$server" --data "$work/cloud" adduser alice alice@example.org >/dev/null
"$server" --data "$work/cloud" --listen "127.0.0.1:$port" --quiet >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 40); do [ -f "$work/cloud/tls/cert.pem" ] && break; sleep 0.25; done
cert=$(find "$work/cloud" -name cert.pem | head -1)

cp -r "$songs" "$work/Songs"
cat >"$work/home/.config/Ardentis/Melvane.ini" <<EOF
[General]
writetrace=1

[Options]
sourcedir=$work/Songs
cloudurl=https://127.0.0.1:$port/melvane/cloud
cloudcafile=$cert
EOF

# The web engine refuses the administrator with its sandbox on; a virtual
# display has no GPU.
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    DISPLAY="$display" QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" \
    ${MELVANE_WRAPPER:-} "$build/src/melvane" >"$work/melvane.log" 2>&1 &
pids+=($!)

main=$(window "Melvane$" 90)
keys windowfocus --sync "$main"
sleep 1
# Tools, Melvane Cloud, Log On, by their mnemonics.
keys key alt+t
sleep 0.5
keys key m
sleep 0.5
keys key l
login=$(window 'Melvane Cloud Login' 30)
keys windowfocus --sync "$login"
sleep 4 # the page loads
shot cloud-signin-page.png "$login"
keys type --delay 60 alice
keys key Tab
keys type --delay 60 "$password"
sleep 0.5
shot cloud-signin.png
keys key Return

# "Logged on to Melvane Cloud. Sync now?": OK is the default button.
question=$(window '^Melvane$' 30)
keys windowfocus --sync "$question"
sleep 1
keys key Return
progress=$(window 'Melvane Cloud Sync' 30)
sleep 2
# A new account accepts the terms of service first (OK), which ends that
# sync; the next one (Ctrl+R) carries the songs.
if terms=$(window '^Melvane$' 10 2>/dev/null); then
    keys windowfocus --sync "$terms"
    keys key Return
    sleep 2
    keys windowfocus --sync "$main"
    keys key ctrl+r
    progress=$(window 'Melvane Cloud Sync' 30)
    sleep 3
fi
shot cloud-sync-progress.png "$progress"
for _ in $(seq 1200); do
    DISPLAY=$display xdotool search --onlyvisible --name 'Melvane Cloud Sync' >/dev/null 2>&1 || break
    sleep 0.5
done

keys windowfocus --sync "$main"
sleep 1
keys key alt+t
sleep 0.5
keys key m
sleep 1
# The menus are the program's last two windows: Tools, then Melvane Cloud.
menus=($(DISPLAY=$display xdotool search --onlyvisible --class melvane | tail -2))
shot cloud-menu-tools.png "${menus[0]}"
shot cloud-menu-signed-in.png "${menus[1]}"
shot cloud-window-signed-in.png "$main"
keys key Escape Escape

echo "songs in the folder: $(find "$work/Songs" -type f ! -name '.*' | wc -l)"
echo "state files: $(find "$work/Songs" -name .sync | wc -l)"
echo "files kept by the server: $(find "$work/cloud" -type f | wc -l)"
