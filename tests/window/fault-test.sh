#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a failing disk, on the X server given by DISPLAY: one write, flush, link or
# rename of Save Bitmap at 1600*1200, of Save As of a PNG, and of the settings store at End
# fails. Each time the error box shows, the file is absent (a new one) or the old one (the
# settings), and no temporary file is left; after a failed Save Bitmap the next one takes the
# number that the failed one would have taken, whole.
# A library loaded into the program fails the call; some rows also take from the program the
# files without a name, so that new files are written under temporary names.
#   fault-test.sh PATH/TO/vrin PATH/TO/faulty-disk.so
set -uo pipefail
vrin=$1
faulty=$2
# shellcheck source=tests/window/session.sh
. "$(dirname "$0")/session.sh"
open_work fault
# The program works in folder/; the disk notes there the fault it made in log/, outside it.
mkdir folder log
shown_folders=("$work/folder")
cd folder || exit 1

printf '%s' "$settings_1600" >VrinF.ini
printf '%s' "$settings_1600" >"$work/log/settings"

# Starts the program with the fault (NAME:N:ERRNO) and `named` or `temporary` new files.
start() {
    rm -f "$work/log/fault"
    start_vrin "$2" LD_PRELOAD="$faulty" VRIN_TEST_FAULT="$1" VRIN_TEST_FAULT_LOG="$work/log/fault"
}

# The error box: a second window of the program's name.
error_box() {
    box=$(xdotool search --onlyvisible --name '^Vrin$' | grep -vx "$wid" | head -n1)
    [ -n "$box" ]
}
# Waits for the error box of the fault and closes it with its default button.
expect_error_box() {
    wait_until 60 error_box || fail "$1: no error box"
    [ -s "$work/log/fault" ] || fail "$1: an error box, but the fault was not made"
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    box_gone() { ! error_box; }
    wait_until 60 box_gone || fail "$1: the error box stayed"
}

# Nothing in the folder but the settings file as before and the bitmaps 1 to `saved`, whole.
check_folder() {
    local n=0 entry
    for entry in * .[!.]*; do
        [ -e "$entry" ] || continue
        case "$entry" in
        VrinF.ini) ;;
        Vrin[0-9][0-9][0-9].Bmp)
            n=$((n + 1))
            [ "$entry" = "$(printf 'Vrin%03d.Bmp' "$n")" ] || fail "$1: $entry out of order"
            [ "$(stat -c %s "$entry")" -eq "$whole_size_1600" ] || fail "$1: $entry is partial"
            identify "$entry" >/dev/null 2>&1 || fail "$1: $entry is no readable bitmap"
            ;;
        *) fail "$1: $entry left behind" ;;
        esac
    done
    [ "$n" -eq "$saved" ] || fail "$1: $n bitmaps, not $saved"
    cmp -s VrinF.ini "$work/log/settings" || fail "$1: the settings file changed"
}

saved=0
# Save Bitmap fails, then works: the number is neither lost nor taken twice. A failing write
# fills the disk part-way through the bitmap.
for row in write:3:28:named fsync:1:5:named linkat:1:5:named write:3:28:temporary \
    fsync:1:5:temporary renameat2:1:5:temporary; do
    start "${row%:*}" "${row##*:}"
    click_save_bitmap
    expect_error_box "Save Bitmap $row"
    check_folder "Save Bitmap $row"
    click_save_bitmap
    next=$(printf 'Vrin%03d.Bmp' $((saved + 1)))
    wait_until 60 test -e "$next" || fail "Save Bitmap $row: the next save wrote no $next"
    saved=$((saved + 1))
    kill_vrin
    check_folder "Save Bitmap $row, then again"
done

# Save As of a PNG fails: no file of that name.
for row in write:1:28:named fsync:1:5:temporary renameat2:1:5:temporary; do
    start "${row%:*}" "${row##*:}"
    save_as flake.png
    expect_error_box "Save As $row"
    check_folder "Save As $row"
    kill_vrin
done

# End stores the settings (the same ones again), and that fails: the old file stays, whole.
for row in write:1:28:named fsync:1:5:named renameat:1:5:named; do
    start "${row%:*}" "${row##*:}"
    click_end
    expect_error_box "End $row"
    check_folder "End $row"
    kill_vrin
done
echo "PASS: fault (every failed save shown, its file whole or absent, $saved bitmaps after them)"
