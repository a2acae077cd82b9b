#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program itself prints: started as a user starts it, on the X server given by DISPLAY and
# with the private print server of cups-server.sh (CUPS_SERVER), Print and OK hand one job to
# the default queue through the print module. Neither program links Qt Print Support or libcups,
# and a copy of the program without its print module shows an error at Print and goes on.
#   cups-server.sh run program-print-test.sh PATH/TO/vrin PATH/TO/vrin-render PPD
set -uo pipefail
vrin=$1
render=$2
ppd=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-program-print.XXXXXX")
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
[ -n "${CUPS_SERVER:-}" ] || fail "no private print server (run under cups-server.sh run)"

for program in "$vrin" "$render"; do
    linked=$(ldd "$program" | grep -E 'libcups|libQt6PrintSupport' || true)
    [ -z "$linked" ] || fail "$program links printing libraries: $linked"
done

lpadmin -p Vrin-Test -E -v "file:$VRIN_CUPS_DIR/out/Vrin-Test" -P "$ppd" 2>"$work/lpadmin.log" ||
    fail "lpadmin: $(cat "$work/lpadmin.log")"
lpadmin -d Vrin-Test || fail "lpadmin -d"

# Starts `program` in the working folder and waits for its window.
start() {
    (cd "$work" && exec "$1") &
    pid=$!
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
    [ -n "$wid" ] || fail "no window named Vrin on $DISPLAY"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}
# Print sits at (8, 420) in the 108-pixel panel at the right edge; it is 49 x 25. OK is the
# confirmation box's default button.
print() {
    xdotool mousemove --window "$wid" $((WIDTH - 108 + 32)) 432 click 1
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Confirm$' | head -n1)
    [ -n "$box" ] || fail "no confirmation box"
    # Without a window manager the box takes the keyboard focus itself.
    sleep 0.3
    xdotool key Return
}
# Runs the command every tenth of a second until it succeeds, at most TRIES times.
#   wait_until TRIES COMMAND [ARGS...]
wait_until() {
    local tries=$1
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
job_completed() { lpstat -W completed -o Vrin-Test 2>/dev/null | grep -q '^Vrin-Test-1 '; }
# The program's window and a box of its own.
box_shown() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 2 ]; }
# End sits at (60, 420); the program must end with code 0.
finish() {
    xdotool mousemove --window "$wid" $((WIDTH - 108 + 80)) 432 click 1
    wait_until 100 ended || fail "End did not end the program"
    wait "$pid"
    rc=$?
    pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc after End"
}

start "$vrin"
print
wait_until 300 job_completed || fail "no completed job: $(lpstat -W all -o 2>&1)"
kill -0 "$pid" 2>/dev/null || fail "the program ended while printing"
finish

# A copy of the program alone: no print module where it looks.
mkdir "$work/alone"
cp "$vrin" "$work/alone/vrin"
start "$work/alone/vrin"
print
wait_until 100 box_shown || fail "no error box at Print without the print module"
kill -0 "$pid" 2>/dev/null || fail "the program without its print module ended at Print"
xdotool key Return
sleep 0.5
finish
[ "$(lpstat -W all -o 2>/dev/null | wc -l)" -eq 1 ] || fail "jobs: $(lpstat -W all -o 2>&1)"
echo "PASS: program printing"
