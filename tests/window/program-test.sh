#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program itself, as a user starts it, on the X server given by DISPLAY:
# - without a display it says plainly that it is a desktop program, and ends with code 1;
# - it ignores its command line, Qt's options included;
# - it shows "Vrin" at 640 x 480 with its 48 x 48 icon, and End stores the settings and ends it
#   with code 0;
# - SIGTERM, SIGHUP and SIGINT end it as the end of the session does: exit code 128 + the
#   signal's number, no close sequence, so the settings file keeps what it holds; started with
#   SIGHUP ignored (nohup), a hang-up leaves it running.
#   program-test.sh PATH/TO/vrin
set -uo pipefail
vrin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-program.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
cd "$work" || exit 1
# shellcheck source=tests/poll.sh
. "$(dirname "$0")/../poll.sh"
ended() { ! kill -0 "$pid" 2>/dev/null; }

# No display at all, and a display that cannot be opened.
for display in "" ":1999"; do
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$vrin" >out.txt 2>err.txt
    rc=$?
    [ "$rc" -eq 1 ] || fail "display '$display': exit code $rc, expected 1"
    grep -q "Vrin is a desktop program" err.txt || fail "display '$display': message: $(cat err.txt)"
    grep -q "xvfb-run" err.txt || fail "display '$display': no hint how to try it"
    [ ! -e VrinF.ini ] || fail "display '$display': a settings file was written"
done

# A normal run, with arguments that Qt would honour if it were given them.
"$vrin" -platform offscreen -geometry 100x100+0+0 --anything &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
[ -n "$wid" ] || fail "no window named Vrin on $DISPLAY"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}"
icon=$(xprop -id "$wid" _NET_WM_ICON | head -n1)
[ "$icon" = "_NET_WM_ICON(CARDINAL) = 	Icon (48 x 48):" ] || fail "no 48x48 icon: $icon"
[ "$(wc -c <VrinF.ini)" -eq 25 ] || fail "start-up did not write the 25-byte settings file"

# End sits at (60, 420) in the 108-pixel panel at the right edge; it is 41 x 25.
xdotool mousemove --window "$wid" $((WIDTH - 108 + 80)) 432 click 1
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "End did not end the program"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after End"
# Core was 3 after the Comb rule of the first start; the close stores what the window shows.
[ "$(tr -d '\r' <VrinF.ini | sed -n 4p)" = 3 ] || fail "close did not store the settings"

# The session ends: each stop signal ends the program without storing the settings, which were
# changed behind its back while it ran. A shell starts a background job with SIGINT ignored, so
# the program is started with every signal at its default.
for stop in TERM:143 HUP:129 INT:130; do
    env --default-signal "$vrin" &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
    [ -n "$wid" ] || fail "$stop: no window named Vrin on $DISPLAY"
    printf 'changed\r\n' >VrinF.ini
    kill -"${stop%%:*}" "$pid"
    wait_until 60 ended || fail "SIG${stop%%:*} did not end the program"
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq "${stop#*:}" ] || fail "exit code $rc after SIG${stop%%:*}, expected ${stop#*:}"
    [ "$(cat VrinF.ini)" = $'changed\r' ] || fail "SIG${stop%%:*} stored the settings"
done

# nohup: a hang-up that the program was started to ignore leaves it running; End still ends it.
printf '0\r\n150\r\n100\r\n3\r\n0\r\n1\r\n0\r\n' >VrinF.ini
nohup "$vrin" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
[ -n "$wid" ] || fail "nohup: no window named Vrin on $DISPLAY"
kill -HUP "$pid"
# The window still answers: End, clicked after the hang-up, is what ends it, with code 0.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH - 108 + 80)) 432 click 1
wait_until 60 ended || fail "End did not end the program after an ignored hang-up"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "exit code $rc after an ignored hang-up and End, expected 0"
echo "PASS: program"
