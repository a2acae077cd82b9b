#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program stopped while Save As writes a large PNG or PDF, on the X server given by
# DISPLAY: SIGKILL right after the size is confirmed, while the file is written, as soon as it
# has its name and at a few moments chosen at random (from a fixed seed, so that a failure can
# be replayed), with files without a name and with temporary names; SIGTERM, as at the end of
# the desktop session. Afterwards the file is whole (independent readers take it: ImageMagick
# for the PNG, with its size, and poppler for the PDF) or absent, and the next Save As of the
# same name removes the temporary file that a killed write left, so that none is left in the
# end.
# A library loaded into the program makes the disk slow, taking a write 32 kB at a time, so that
# stops fall while the file is written, and where it is written but not yet flushed and named.
#   save-as-stop-test.sh PATH/TO/vrin PATH/TO/slow-disk.so
set -uo pipefail
vrin=$1
slow=$2
# shellcheck source=tests/window/session.sh
. "$(dirname "$0")/session.sh"
open_work save-as-stop

printf '%s' "$settings_1600" >VrinF.ini
width=6000
height=4500
RANDOM=19

# Starts the program, asks Save As for NAME at the large size and confirms it. `named` or
# `temporary`: how new files are made.
start_and_save() {
    start_vrin "$2" LD_PRELOAD="$slow" VRIN_TEST_WRITE_DELAY_MS=15 \
        VRIN_TEST_WRITE_SLICE_BYTES=32768 VRIN_TEST_FSYNC_DELAY_MS=300
    save_as "$1" "$width" "$height"
}

# The bytes of the file the program is writing in the folder, 0 where it writes none.
written_bytes() {
    local fd
    fd=$(open_files | head -n1)
    if [ -n "$fd" ]; then stat -L -c %s "$fd" 2>/dev/null || echo 0; else echo 0; fi
}
# Waits for the save to write NAME, or to have written it: true where it was caught writing.
hits=0
wait_writing() {
    local name=$1
    under_way() { writing || test -e "$name" || ended; }
    wait_until 60 under_way || fail "$2: Save As wrote nothing"
    if writing; then hits=$((hits + 1)); fi
}

# The file under its final name is whole: its reader takes it and it has its last part.
check_whole() {
    local name=$1
    case "$name" in
    *.png)
        [ "$(identify -regard-warnings -format '%wx%h' "$name" 2>/dev/null)" = "${width}x$height" ] ||
            fail "$2: $name is no whole PNG of ${width}x$height"
        [ "$(tail -c 8 "$name" | od -An -c | tr -d ' \n')" = 'IEND256B`202' ] ||
            fail "$2: $name does not end in its IEND chunk"
        ;;
    *.pdf)
        pdfinfo "$name" 2>/dev/null | grep -qx 'Pages: *1' || fail "$2: $name is no whole PDF"
        tail -c 6 "$name" | grep -q '%%EOF' || fail "$2: $name does not end in %%EOF"
        ;;
    esac
}

# Nothing in the folder but the settings file, the file (whole) and with `leftovers` the temporary
# files of killed writes of it.
check_folder() {
    local name=$1 entry
    for entry in * .[!.]*; do
        [ -e "$entry" ] || continue
        case "$entry" in
        VrinF.ini) ;;
        "$name") check_whole "$name" "$2" ;;
        ."$name".????????????.tmp) [ "${3:-}" = leftovers ] || fail "$2: $entry left behind" ;;
        *) fail "$2: $entry left behind" ;;
        esac
    done
}

stops=0
for name in big.png big.pdf; do
    for stop in KILL:confirmed:named KILL:write:named KILL:write:temporary KILL:named:named \
        KILL:named:temporary KILL:random:named KILL:random:temporary TERM:write:named; do
        signal=${stop%%:*}
        moment=${stop#*:}
        moment=${moment%%:*}
        what="$name $stop"
        # A whole file of an earlier try goes, as a user removes it, so that Save As makes a new
        # file each time.
        rm -f "$name"
        start_and_save "$name" "${stop##*:}"
        case "$moment" in
        confirmed) ;;
        write) wait_writing "$name" "$what" ;;
        named) wait_until 60 test -e "$name" || fail "$what: Save As made no $name" ;;
        random)
            # The stop falls at a point of the write of its own: once the file holds a number of
            # bytes drawn from the seed (the write goes 32 KiB at a time), or the save is done.
            target=$((RANDOM * 8))
            reached() { [ "$(written_bytes)" -ge "$target" ] || test -e "$name" || ended; }
            wait_until 60 reached || fail "$what: Save As wrote no $target bytes"
            ;;
        esac
        kill -"$signal" "$pid" 2>/dev/null && stops=$((stops + 1))
        wait_end
        [ "$signal" = TERM ] && { [ "$rc" -eq 143 ] || fail "$what: exit code $rc"; }
        check_folder "$name" "$what" leftovers
    done
    # The next Save As of the name ends whole and leaves no temporary file.
    rm -f "$name"
    start_and_save "$name" temporary
    wait_until 60 test -e "$name" || fail "$name: the next Save As made no file"
    done_writing() { ! writing; }
    wait_until 60 done_writing || fail "$name: the next Save As did not end"
    kill_vrin
    check_folder "$name" "$name after"
    rm -f "$name"
done
echo "PASS: Save As stopped $stops times ($hits while writing), every file left whole or absent"
