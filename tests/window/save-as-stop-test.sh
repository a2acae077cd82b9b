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
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-save-as-stop.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$work"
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

printf '0\r\n150\r\n100\r\n3\r\n4\r\n1\r\n0\r\n' >VrinF.ini
width=6000
height=4500
RANDOM=19

# Starts the program, asks Save As for NAME at the large size and confirms it. `named` or
# `temporary`: how new files are made.
start_and_save() {
    local name=$1 files=$2
    local no_unnamed=()
    [ "$files" = temporary ] && no_unnamed=(VRIN_TEST_NO_UNNAMED_FILES=1)
    env "${no_unnamed[@]}" LD_PRELOAD="$slow" VRIN_TEST_WRITE_DELAY_MS=15 \
        VRIN_TEST_WRITE_SLICE_BYTES=32768 VRIN_TEST_FSYNC_DELAY_MS=300 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" "$vrin" &
    pid=$!
    local wid dialog sizes
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
    [ -n "$wid" ] || fail "no window named Vrin on $DISPLAY"
    xdotool windowfocus --sync "$wid"
    xdotool key --clearmodifiers ctrl+shift+s
    dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Save As$' | head -n1)
    [ -n "$dialog" ] || fail "Save As showed no file dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 10 "$name"
    xdotool key Return
    # The size dialog has the same title: it is the one that is not the file dialog.
    size_dialog() {
        sizes=$(xdotool search --onlyvisible --name '^Save As$' | grep -vx "$dialog" | head -n1)
        [ -n "$sizes" ] && xdotool windowfocus --sync "$sizes" 2>/dev/null
    }
    wait_until 60 size_dialog || fail "Save As showed no size dialog"
    xdotool type --delay 10 "$width"
    xdotool key Tab
    xdotool type --delay 10 "$height"
    xdotool key Return
}

ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits (up to a minute) for the program to end; its exit code in `rc`.
wait_end() {
    wait_until 60 ended || fail "the program did not end"
    wait "$pid" 2>/dev/null
    rc=$?
    pid=
}

# True while the program holds a file in the folder open (the settings file aside).
writing() {
    [ -n "$(find "/proc/$pid/fd" -lname "$work/*" ! -lname "$work/VrinF.ini" 2>/dev/null)" ]
}
# The bytes of the file the program is writing in the folder, 0 where it writes none.
written_bytes() {
    local fd
    fd=$(find "/proc/$pid/fd" -lname "$work/*" ! -lname "$work/VrinF.ini" 2>/dev/null | head -n1)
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
    kill -KILL "$pid"
    wait_end
    check_folder "$name" "$name after"
    rm -f "$name"
done
echo "PASS: Save As stopped $stops times ($hits while writing), every file left whole or absent"
