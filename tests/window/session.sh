# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2153,SC2154
# (the variables are set here for the scripts that source this, and `vrin` by them)
# What the window's shell tests share: a working folder of their own, removed at the end with the
# program killed if it still runs; the program started with a test library loaded and its window
# found; clicks on the panel; waiting for the end; Save As driven through its dialogs.
#   vrin=PATH/TO/vrin; . tests/window/session.sh; open_work NAME
# After `open_work`, `work` is the folder, and the script runs in it.
# shellcheck source=tests/poll.sh
. "$(dirname "${BASH_SOURCE[0]}")/../poll.sh"

pid=
wid=
# Folders that `fail` lists besides `work`.
shown_folders=()

close_work() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
    rm -rf "$work" "$work".*
}

# Makes the working folder vrin-NAME.XXXXXX and goes into it.
open_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-$1.XXXXXX")
    trap close_work EXIT
    cd "$work" || exit 1
}

fail() {
    echo "FAIL: $*" >&2
    ls -la "$work" "${shown_folders[@]}" >&2
    exit 1
}

# The settings with BitMap Size "1600*1200" (item 4), as start-up stores them again, and the size
# of a whole bitmap of that size.
settings_1600=$'0\r\n150\r\n100\r\n3\r\n4\r\n1\r\n0\r\n'
whole_size_1600=$((54 + 1600 * 1200 * 3))

# Starts the program in the background with the given VARIABLE=VALUE settings (a test library
# in LD_PRELOAD among them) and waits for its window: `pid`, `wid` and the window's geometry
# (WIDTH, HEIGHT...) are set. `temporary` as the first argument takes from the program the files
# without a name, so that it makes new files under temporary names; `named` leaves it its way.
start_vrin() {
    local files=$1
    shift
    local no_unnamed=()
    [ "$files" = temporary ] && no_unnamed=(VRIN_TEST_NO_UNNAMED_FILES=1)
    # A library loaded ahead of the sanitizers' runtime must not stop a sanitized program.
    env "${no_unnamed[@]}" "$@" ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
        "$vrin" &
    pid=$!
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vrin$' | head -n1)
    [ -n "$wid" ] || fail "no window named Vrin on $DISPLAY"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# Clicks at (X, Y) of the panel at the right, 108 pixels wide: Save Bitmap is at (8, 392),
# 93 x 25, End at (60, 420), 41 x 25.
click_panel() { xdotool mousemove --window "$wid" $((WIDTH - 108 + $1)) "$2" click 1; }
click_save_bitmap() { click_panel 54 404; }
click_end() { click_panel 80 432; }

ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits (up to a minute) for the program to end; its exit code in `rc`.
wait_end() {
    wait_until 60 ended || fail "the program did not end"
    wait "$pid" 2>/dev/null
    rc=$?
    pid=
}
kill_vrin() {
    kill -KILL "$pid"
    wait_end
}

# Asks Save As for NAME and confirms the size dialog, with WIDTH and HEIGHT typed where given.
save_as() {
    local name=$1 width=${2:-} height=${3:-} dialog sizes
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
    if [ -n "$width" ]; then
        xdotool type --delay 10 "$width"
        xdotool key Tab
        xdotool type --delay 10 "$height"
    fi
    xdotool key Return
}

# The files in the folder that the program holds open, the settings file aside.
open_files() { find "/proc/$pid/fd" -lname "$work/*" ! -lname "$work/VrinF.ini" 2>/dev/null; }
writing() { [ -n "$(open_files)" ]; }
