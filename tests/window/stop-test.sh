#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program stopped while it writes, on the X server given by DISPLAY: Save Bitmap at
# 1600*1200 killed with SIGKILL at many moments, the window ended by SIGTERM and SIGHUP (the
# session ending) during a save, which then ends first, and by a second SIGTERM at once; End
# killed while it stores the settings. Afterwards every Vrin*.Bmp is a whole bitmap that an
# independent reader takes, the numbers run from 001 without a gap, the settings file is the one
# from before (a session's end stores nothing), and the next Save Bitmap takes the next number.
# A temporary file of a killed write is removed the next time its file is written, and none is
# left in the end.
# A library loaded into the program makes the disk slow, so that stops fall while a bitmap is
# written, and where it is written but not yet flushed and named. Some rows also take from the
# program the files without a name, so that new files are written under temporary names.
#   stop-test.sh PATH/TO/vrin PATH/TO/slow-disk.so
set -uo pipefail
vrin=$1
slow=$2
# shellcheck source=tests/window/session.sh
. "$(dirname "$0")/session.sh"
open_work stop

printf '%s' "$settings_1600" >VrinF.ini
printf '%s' "$settings_1600" >"$work.ini"

# Starts the program and clicks a button of the panel at the right (by default Save Bitmap).
# `named` (the default) or `temporary`: how new files are made; the flush's delay in
# milliseconds.
start_and_click() {
    local files=${1:-named} fsync_delay=${2:-300} x=${3:-54} y=${4:-404}
    start_vrin "$files" LD_PRELOAD="$slow" VRIN_TEST_WRITE_DELAY_MS=15 \
        VRIN_TEST_FSYNC_DELAY_MS="$fsync_delay"
    click_panel "$x" "$y"
}

# Every bitmap whole and numbered from 1 without a gap; nothing else but the settings file, and
# with `leftovers` the temporary files of killed writes.
check_folder() {
    local n=0 name
    for name in $(ls -A | sort); do
        case "$name" in
        VrinF.ini) ;;
        .Vrin[0-9][0-9][0-9].Bmp.????????????.tmp | .VrinF.ini.????????????.tmp)
            [ "${2:-}" = leftovers ] || fail "$1: $name left behind"
            ;;
        Vrin[0-9][0-9][0-9].Bmp)
            n=$((n + 1))
            [ "$name" = "$(printf 'Vrin%03d.Bmp' "$n")" ] || fail "$1: $name out of order"
            [ "$(stat -c %s "$name")" -eq "$whole_size_1600" ] || fail "$1: $name is partial"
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
        if writing; then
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
# name (the folder not yet flushed), with files without a name and with temporary names; then
# SIGTERM and SIGHUP, as at the end of the desktop session, which let the save end first.
for stop in KILL:write:named KILL:write:named KILL:click:named KILL:named:named \
    KILL:write:temporary KILL:named:temporary TERM:write:named HUP:write:named; do
    before=$saved
    signal=${stop%%:*}
    moment=${stop#*:}
    moment=${moment%%:*}
    start_and_click "${stop##*:}"
    case "$moment" in
    write) stop_while_writing "$signal" ;;
    click) kill -"$signal" "$pid" ;;
    named)
        named=$(printf 'Vrin%03d.Bmp' $((saved + 1)))
        wait_until 60 test -e "$named" || fail "$stop: Save Bitmap wrote no $named"
        kill -"$signal" "$pid"
        ;;
    esac
    wait_end
    check_folder "$stop" leftovers
    case "$signal" in
    TERM) [ "$rc" -eq 143 ] || fail "$stop: exit code $rc" ;;
    HUP) [ "$rc" -eq 129 ] || fail "$stop: exit code $rc" ;;
    esac
    if [ "$signal" != KILL ] && [ "$saved" -ne $((before + 1)) ]; then
        fail "$stop: the save under way did not end whole before the program ended"
    fi
done

# A second SIGTERM ends the program at once, while the bitmap waits for its flush (two minutes):
# the bitmap is not there, nor its temporary file, nor the one that a killed write left for it.
before=$saved
start_and_click temporary 120000
stop_while_writing TERM
term_again() {
    kill -TERM "$pid" 2>/dev/null
    ended
}
wait_until 60 term_again || fail "a second SIGTERM did not end the program at once"
wait_end
[ "$rc" -eq 143 ] || fail "exit code $rc after a second SIGTERM"
check_folder "TERM twice"
[ "$saved" -eq "$before" ] || fail "TERM twice: the save under way was finished"

# End killed while it stores the settings (the same settings again): the settings file is whole,
# the old one or the new; its temporary file goes at the next store, End's below. End sits at
# (60, 420), 41 x 25. The store's flush is held for two minutes, so that the poll below finds it
# however busy the machine is.
start_and_click named 120000 80 432
writing_settings() { [ -n "$(find "/proc/$pid/fd" -lname "$work/.VrinF.ini.*" 2>/dev/null)" ]; }
wait_until 60 writing_settings || fail "End stored no settings"
kill_vrin
check_folder "KILL at close" leftovers

# The next save takes the next number and is whole; End then stores the settings as usual, and
# no temporary file is left.
before=$saved
start_and_click temporary
next=$(printf 'Vrin%03d.Bmp' $((before + 1)))
wait_until 60 test -e "$next" || fail "the next Save Bitmap wrote no $next"
click_end
wait_end
[ "$rc" -eq 0 ] || fail "exit code $rc after End"
check_folder "after"
[ "$saved" -eq $((before + 1)) ] || fail "the next save wrote $saved bitmaps in all, not $((before + 1))"
echo "PASS: stop ($before bitmaps saved before a stop, all whole; $hits stops during a write)"
