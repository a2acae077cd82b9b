#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program stopped while it writes, on the X server given by DISPLAY: Save Bitmap at
# 1600*1200 killed with SIGKILL at many moments, and the window ended by SIGTERM and SIGHUP (the
# session ending) during a save. Afterwards every Vrin*.Bmp is a whole bitmap that an independent
# reader takes, the numbers run from 001 without a gap, no temporary file is there, the settings
# file is the one from before (a session's end stores nothing), and the next Save Bitmap takes
# the next number.
# A library loaded into the program makes the disk slow, so that stops fall while a bitmap is
# written, and where it is written but not yet flushed and named.
#   stop-test.sh PATH/TO/vrin PATH/TO/slow-disk.so
set -uo pipefail
vrin=$1
slow=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-stop.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$work" "$work.ini"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    ls -la "$work" >&2
    exit 1
}
cd "$work" || exit 1
# shellcheck source=tests/poll.sh
. "$(dirname "$0")/../poll.sh"

# The settings with BitMap Size "1600*1200" (item 4), as start-up stores them again.
settings=$'0\r\n150\r\n100\r\n3\r\n4\r\n1\r\n0\r\n'
printf '%s' "$settings" >VrinF.ini
printf '%s' "$settings" >"$work.ini"
whole_size=$((54 + 1600 * 1200 * 3))

# Starts the program and clicks Save Bitmap (at (8, 392), 93 x 25, in the panel at the right).
start_and_save() {
    LD_PRELOAD="$slow" VRIN_TEST_WRITE_DELAY_MS=15 VRIN_TEST_FSYNC_DELAY_MS=300 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$vrin" &
    pid=$!
    local wid
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
    [ -n "$wid" ] || fail "no window named Vrin on $DISPLAY"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    xdotool mousemove --window "$wid" $((WIDTH - 108 + 54)) 404 click 1
}

ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits (up to a minute) for the program to end.
wait_end() {
    wait_until 60 ended || fail "the program did not end"
    wait "$pid" 2>/dev/null
    pid=
}

# Every bitmap whole and numbered from 1 without a gap; nothing else but the settings file.
check_folder() {
    local n=0 name
    for name in $(ls -A | sort); do
        case "$name" in
        VrinF.ini) ;;
        Vrin[0-9][0-9][0-9].Bmp)
            n=$((n + 1))
            [ "$name" = "$(printf 'Vrin%03d.Bmp' "$n")" ] || fail "$1: $name out of order"
            [ "$(stat -c %s "$name")" -eq "$whole_size" ] || fail "$1: $name is partial"
            identify "$name" >/dev/null 2>&1 || fail "$1: $name is no readable bitmap"
            ;;
        *) fail "$1: $name left behind" ;;
        esac
    done
    cmp -s VrinF.ini "$work.ini" || fail "$1: the settings file changed"
    saved=$n
}

# Stops the program with the signal as soon as it holds a file in the folder open (the bitmap
# being written; the folder itself and the settings file aside), or once it has ended the save.
hits=0
stop_while_writing() {
    for _ in $(seq 1 3000); do
        if ls -l "/proc/$pid/fd" 2>/dev/null | grep -v " -> $work/VrinF.ini" | grep -q " -> $work/"; then
            kill -"$1" "$pid"
            hits=$((hits + 1))
            return
        fi
        kill -0 "$pid" 2>/dev/null || return
        [ -n "$(ls -A | grep -v '^VrinF.ini$' | sed -n "$((saved + 1))p")" ] && break
    done
    kill -"$1" "$pid"
}

saved=0
# SIGKILL while the bitmap is written, right after the click, and as soon as the bitmap has its
# name (the folder not yet flushed); then SIGTERM and SIGHUP, as at the end of the desktop session.
for stop in KILL:write KILL:write KILL:click KILL:named TERM:write HUP:write; do
    start_and_save
    case "${stop#*:}" in
    write) stop_while_writing "${stop%%:*}" ;;
    click) kill -"${stop%%:*}" "$pid" ;;
    named)
        named=$(printf 'Vrin%03d.Bmp' $((saved + 1)))
        wait_until 60 test -e "$named" || fail "$stop: Save Bitmap wrote no $named"
        kill -"${stop%%:*}" "$pid"
        ;;
    esac
    wait_end
    check_folder "$stop"
done

# The next save takes the next number and is whole; End then stores the settings as usual.
before=$saved
start_and_save
next=$(printf 'Vrin%03d.Bmp' $((before + 1)))
wait_until 60 test -e "$next" || fail "the next Save Bitmap wrote no $next"
kill -KILL "$pid"
wait_end
check_folder "after"
[ "$saved" -eq $((before + 1)) ] || fail "the next save wrote $saved bitmaps in all, not $((before + 1))"
echo "PASS: stop ($before bitmaps saved before a stop, all whole; $hits stops during a write)"
