#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program under a window manager (openbox) on the X server given by DISPLAY: the outer size
# 640 x 480 includes the frame, the window is centred, and a close by the keyboard (Alt+F4, sent
# through the window manager) stores the settings as typed and ends with code 0.
#   framed-test.sh PATH/TO/vrin
set -uo pipefail
vrin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-framed.XXXXXX")
pid=
wm=
cleanup() {
    for p in $pid $wm; do
        if kill -0 "$p" 2>/dev/null; then kill "$p"; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$work" || exit 1
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache

openbox --sm-disable >wm.log 2>&1 &
wm=$!
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

"$vrin" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
[ -n "$wid" ] || fail "no window named Vrin"
sleep 0.5 # the frame fix follows the first report of the frame
# left, right, top, bottom
read -r l r t b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$b" ] || fail "the window manager reports no frame"
eval "$(xdotool getwindowgeometry --shell "$wid")" # WIDTH, HEIGHT: the client size
X=$(xwininfo -id "$wid" | sed -n 's/ *Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/ *Absolute upper-left Y: *//p')
[ $((WIDTH + l + r)) -eq 640 ] && [ $((HEIGHT + t + b)) -eq 480 ] ||
    fail "outer size $((WIDTH + l + r))x$((HEIGHT + t + b)) (client ${WIDTH}x${HEIGHT})"
read -r sw sh < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
[ $((X - l)) -eq $(((sw - 640) / 2)) ] && [ $((Y - t)) -eq $(((sh - 480) / 2)) ] ||
    fail "frame at $((X - l)),$((Y - t)) on a ${sw}x${sh} screen"

# Type 300 into Color (its entry is at (48, 4) in the row at (8, 34) of the panel) and close by
# the keyboard: no focus moves, so the text is stored as typed.
xdotool mousemove --window "$wid" $((WIDTH - 108 + 8 + 48 + 10)) $((34 + 4 + 10)) click 1
xdotool key --window "$wid" ctrl+a type 300
sleep 0.2
xdotool key --window "$wid" alt+F4
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after Alt+F4"
[ "$(tr -d '\r' <VrinF.ini | sed -n 2p)" = 300 ] || fail "Color stored as $(tr -d '\r' <VrinF.ini | sed -n 2p)"
echo "PASS: framed"
