#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Black-box tests of the real vrin.exe under Wine, run inside one Wine session
# (tests/win32/wine-session.sh, which supplies DISPLAY, WINEPREFIX and the loaders):
#   program-test.sh VRIN.EXE VRIN-PROBE.EXE
# - first start without a settings file: the defaults are written (Core 7, before the Comb rule),
#   the window is 640 x 480 outside and centred on the desktop; a close request ends the program
#   with exit code 0 and stores Core 3;
# - log-off: the window agrees to end, and the program ends with exit code 0 without storing the
#   settings (the settings file, changed behind its back, keeps what it holds);
# - typing and stepping in the entries (a refused character, Up, an arrow button, Tab and
#   Shift+Tab round the cycle), then End by the keyboard stores what was set;
# - Save Bitmap twice by the keyboard: two BMP files read back by ImageMagick (size, bit depth of
#   the display, positive height, the Sky Blue background, many tooth colours, a figure that is
#   symmetric under a half turn and top to bottom, the same shape in both files);
# - a bad settings file: the error box, caption "vrin", shows before the window; the window then
#   shows at the layout's 628 x 480;
# - Print: the confirmation box (caption "Confirm", "Print OK", OK then Cancel); Escape prints
#   nothing and shows nothing; OK with no printer gives the missing-default-printer error (no
#   CUPS server is reachable: CUPS_SERVER points nowhere, so Wine's spooler lists no printer);
# - Print to a private CUPS server whose queue is the default printer (print-queue.sh): OK shows
#   no error, and the server receives one job, "Vrin000", complete, one landscape page;
# - the context menu: a right click in the drawing area opens it, a right click on the panel does
#   not, Escape closes it; Shift+F10 opens it from the keyboard and its last item shows the About
#   box with the version; F1, About's shortcut, shows the box too.
# - with REFERENCE-VRIN.EXE (another build of the same sources, the x86-64 one where this is the
#   32-bit one): the same flake number typed in both (Flake Number..., then Save Bitmap) gives
#   bitmaps with the same figure, so the two builds' arithmetic agrees.
#
# The programs run under the Wine loaders that match their builds (scripts/wine32.sh runs the
# 32-bit ones where the machine cannot execute 32-bit code); where the session has no loader for
# VRIN.EXE the test is skipped (exit 77).
set -uo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: program-test.sh VRIN.EXE VRIN-PROBE.EXE [REFERENCE-VRIN.EXE]" >&2
    exit 2
fi
vrin=$1
probe_exe=$2
reference=${3:-}
# shellcheck source=tests/win32/wine-loader.sh
. "$(dirname "$0")/wine-loader.sh"
loader=$(wine_loader_for "$vrin") || exit
probe_loader=$(wine_loader_for "$probe_exe") || exit
reference_loader=
if [ -n "$reference" ]; then
    reference_loader=$(wine_loader_for "$reference") || exit
fi
if [ -z "${DISPLAY:-}" ]; then
    echo "program-test.sh: run inside tests/win32/wine-session.sh, which gives the display" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-program.XXXXXX")
pid=
failures=0
queues=$(dirname "$0")/print-queue.sh
# The print server's own folder: its filters run as another user, who must reach it.
cups=$(mktemp -d "${TMPDIR:-/tmp}/vrin-wine-cups.XXXXXX")
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    bash "$queues" stop "$cups"
    rm -rf "$work"
}
trap cleanup EXIT

ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_eq() { # what actual expected
    if [ "$2" == "$3" ]; then ok "$1"; else fail "$1: got [$2], expected [$3]"; fi
}
# The settings file's lines joined by spaces; each line must end in CR LF.
settings_of() {
    local file=$1/VrinF.ini
    [ -f "$file" ] || { echo "no file"; return; }
    if [ "$(grep -c '' "$file")" -ne "$(grep -c $'\r$' "$file")" ] ||
        [ "$(tail -c1 "$file" | od -An -tx1 | tr -d ' ')" != 0a ]; then
        echo "not CR LF"
        return
    fi
    tr -d '\r' <"$file" | paste -sd ' '
}
probe() { "$probe_loader" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
field() { probe window | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }
# Retries a command for up to 30 s.
wait_for() {
    for _ in $(seq 1 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
# The visible X window whose name is exactly $1 (xdotool's own search ignores case).
visible_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1" ]; then
            echo "$id"
            return
        fi
    done
}
has_window() { [ -n "$(visible_window "$1")" ]; }
# True once the main window's thread takes messages again: the probe reads the caption with
# WM_GETTEXT, which waits for that thread (so a handler still running holds the answer back).
window_answers() {
    timeout 20 "$probe_loader" "$probe_exe" window 2>/dev/null | tr -d '\r' | grep -qx 'caption Vrin'
}
start() { # folder [program its-loader]
    (cd "$1" && exec "${3:-$loader}" "${2:-$vrin}" >/dev/null 2>&1) &
    pid=$!
}
# Waits for the main window and makes it the active one; prints its X id.
main_window() {
    if ! wait_for has_window Vrin; then
        return 1
    fi
    local w
    w=$(visible_window Vrin)
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    sleep 0.5
    echo "$w"
}
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
# Waits for the program to end and checks its exit code.
expect_end() { # what
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 150 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$1: the program did not end"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        expect_eq "$1: exit code" "$?" 0
    fi
    pid=
}

# --- first start ---
dir=$work/first
mkdir -p "$dir"
start "$dir"
if w=$(main_window); then
    expect_eq "first start writes the defaults before the Comb rule" "$(settings_of "$dir")" \
        "0 150 100 7 1 1 0"
    expect_eq "the window's caption" "$(field caption)" "Vrin"
    expect_eq "the window's outer size" "$(field outer)" "640 480"
    read -r dx dy dw dh <<<"$(field desktop)"
    expect_eq "the window is centred on the desktop" "$(field position)" \
        "$((dx + (dw - 640) / 2)) $((dy + (dh - 480) / 2))"
    # X shows the client area, 640 x 480 less the frame.
    read -r xw xh <<<"$(xwininfo -id "$w" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    expect_eq "the X window is the client area" "$xw $xh" "$(field client)"
    wmctrl -i -c "$w" # the close box's request
    expect_end "a close request"
    expect_eq "closing stores the settings" "$(settings_of "$dir")" "0 150 100 3 1 1 0"
else
    fail "first start: no window"
fi

# --- log-off ---
dir=$work/session
mkdir -p "$dir"
start "$dir"
if w=$(main_window); then
    printf 'changed\r\n' >"$dir/VrinF.ini"
    expect_eq "the window agrees to the session's end" "$(probe endsession)" "agrees"
    expect_end "the session's end"
    expect_eq "the session's end stores no settings" "$(tr -d '\r' <"$dir/VrinF.ini")" "changed"
else
    fail "log-off: no window"
fi

# --- typing and stepping in the entries, End ---
dir=$work/entries
mkdir -p "$dir"
start "$dir"
if w=$(main_window); then
    # The focus starts on "BG Color"; 16 Tabs go once round the 11 stops and on to Turn.
    keys $(printf 'Tab %.0s' $(seq 1 16))
    xdotool type --delay 80 '12x' # "x" is refused
    keys Tab Up Up                # Color 150 -> 160
    # 12 Shift+Tabs from Color go backwards round the cycle to Turn: 12 -> 13.
    keys $(printf 'shift+Tab %.0s' $(seq 1 12)) Up
    # One click on Comb's up arrow: 100 -> 110, and the Comb rule makes Core 110 div 27 = 4.
    read -r cw ch <<<"$(field client)"
    xdotool mousemove --window "$w" $((cw - 19)) 74 click 1
    sleep 0.5
    # From the Comb entry Shift+Tab three times to End, and Enter clicks it.
    keys shift+Tab shift+Tab shift+Tab Return
    expect_end "End"
    expect_eq "End stores the typed and stepped values" "$(settings_of "$dir")" \
        "13 160 110 4 1 1 0"
else
    fail "entries: no window"
fi

# --- Save Bitmap ---
dir=$work/bitmap
mkdir -p "$dir"
printf '0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n1\r\n' >"$dir/VrinF.ini" # 640*480, Sky Blue, no text
start "$dir"
if w=$(main_window); then
    depth=$(field depth)
    keys Tab Tab Tab Return # "BG Color" -> "BitMap Size" -> "Test Draw" -> "Save Bitmap"
    keys space              # a second save, without a Test Draw between them
    wait_for test -s "$dir/Vrin002.Bmp" || fail "Save Bitmap wrote no second file"
    sleep 0.5
    wmctrl -i -c "$w"
    expect_end "close after saving"
    for n in 001 002; do
        f=$dir/Vrin$n.Bmp
        [ -f "$f" ] || { fail "Vrin$n.Bmp is missing"; continue; }
        expect_eq "Vrin$n.Bmp size" "$(identify -format '%m %w %h' "$f")" "BMP3 640 480"
        bpp=$(od -An -tu2 -j28 -N2 "$f" | tr -d ' ')
        height=$(od -An -td4 -j22 -N4 "$f" | tr -d ' ')
        case "$depth" in
        32) want=32 ;; 24) want=24 ;; 16 | 15) want=16 ;; *) want=8 ;;
        esac
        expect_eq "Vrin$n.Bmp bits per pixel follow the display ($depth)" "$bpp" "$want"
        expect_eq "Vrin$n.Bmp height is positive (bottom-up rows)" "$height" 480
        expect_eq "Vrin$n.Bmp background is Sky Blue" \
            "$(convert "$f" -format '%[hex:u.p{0,0}]' info:)" "00AAFF"
        colours=$(identify -format '%k' "$f")
        if [ "$colours" -ge 20 ]; then ok "Vrin$n.Bmp has $colours colours"; else fail "Vrin$n.Bmp has only $colours colours"; fi
        # The figure: every pixel that is not the background, cut to its bounding box, its gaps
        # between neighbouring thin lines closed. Six equal arms give a figure that is the same
        # turned by 180 degrees and mirrored top to bottom; only the rounding of the lines to
        # pixels differs, up to about 6 per cent of the figure for some flakes. A missing arm
        # leaves about a third of the figure without its partner, far above the 10 per cent
        # allowed.
        convert "$f" -fill black -opaque '#00AAFF' -fill white +opaque black -trim +repage \
            -morphology Close Disk:2 "$work/mask$n.png"
        figure=$(convert "$work/mask$n.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
        for turn in "-rotate 180" "-flip"; do
            convert "$work/mask$n.png" $turn "$work/turned.png"
            differing=$(compare -metric AE "$work/mask$n.png" "$work/turned.png" null: 2>&1)
            if [ "$figure" -gt 10000 ] && [ "${differing%%.*}" -le $((figure / 10)) ]; then
                ok "Vrin$n.Bmp figure is symmetric ($turn: $differing of $figure pixels differ)"
            else
                fail "Vrin$n.Bmp figure is not symmetric ($turn: $differing of $figure pixels differ)"
            fi
        done
    done
    if [ -f "$work/mask001.png" ] && [ -f "$work/mask002.png" ]; then
        expect_eq "two saves without a Test Draw have the same shape" \
            "$(compare -metric AE "$work/mask001.png" "$work/mask002.png" null: 2>&1)" 0
    fi
else
    fail "bitmap: no window"
fi

# --- a bad settings file ---
dir=$work/bad
mkdir -p "$dir"
printf '0\r\nabc\r\n100\r\n7\r\n1\r\n1\r\n0\r\n' >"$dir/VrinF.ini"
start "$dir"
if wait_for has_window vrin; then
    box=$(probe box vrin)
    expect_eq "the error box's text" "$(awk '$1 == "text" { $1 = ""; sub(/^ /, ""); print }' <<<"$box")" \
        "VrinF.ini, line 2: 'abc' is not a valid integer value."
    expect_eq "the error box has one button" "$(grep -c '^button' <<<"$box")" 1
    expect_eq "the window is not shown before the box is closed" "$(field visible)" 0
    xdotool windowactivate --sync "$(visible_window vrin)" >/dev/null 2>&1
    sleep 0.3
    keys Return
    if w=$(main_window); then
        expect_eq "after a failed load the window keeps the layout's size" "$(field outer)" \
            "628 480"
        wmctrl -i -c "$w"
        expect_end "close after the error"
        expect_eq "the lines before the bad one were applied, the rest kept" \
            "$(settings_of "$dir")" "0 150 100 7 1 1 0"
    else
        fail "bad settings file: no window after the box"
    fi
else
    fail "bad settings file: no error box"
fi

# --- Print without a printer ---
dir=$work/print
mkdir -p "$dir"
export CUPS_SERVER=$work/no-cups-server.sock
start "$dir"
if w=$(main_window); then
    keys shift+Tab shift+Tab Return # "BG Color" -> "Information" -> "Print"
    if wait_for has_window Confirm; then
        expect_eq "the confirmation box" "$(probe box Confirm | paste -sd '|')" \
            "caption Confirm|button OK|button Cancel|text Print OK"
        keys Escape
        sleep 1
        expect_eq "Escape prints nothing and shows no error" "$(visible_window vrin)" ""
        xdotool windowactivate --sync "$w" >/dev/null 2>&1
        keys Return # the focus is still on "Print"
        if wait_for has_window Confirm; then
            keys Return # OK, the default button
            if wait_for has_window vrin; then
                expect_eq "OK without a printer names the missing default printer" \
                    "$(probe box vrin | awk '$1 == "text" { $1 = ""; sub(/^ /, ""); print }')" \
                    "There is no default printer currently selected."
                xdotool windowactivate --sync "$(visible_window vrin)" >/dev/null 2>&1
                keys Return
            else
                fail "Print without a printer shows no error"
            fi
        else
            fail "the second Print shows no confirmation box"
        fi
    else
        fail "Print shows no confirmation box"
    fi
    wmctrl -i -c "$w"
    expect_end "close after printing"
else
    fail "print: no window"
fi
unset CUPS_SERVER

# --- Print to the private print server ---
dir=$work/printed
mkdir -p "$dir"
if bash "$queues" start "$cups" VrinWine $$; then
    export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/client
    start "$dir"
    if w=$(main_window); then
        keys shift+Tab shift+Tab Return # "BG Color" -> "Information" -> "Print"
        if wait_for has_window Confirm; then
            keys Return # OK
            if jobs=$(bash "$queues" finished "$cups" VrinWine); then
                expect_eq "the server received one job: Vrin000, complete, one page" \
                    "$(cut -d, -f2- <<<"$jobs")" "Vrin000,completed,1"
                document=$(bash "$queues" document "$cups" "$(head -n1 <<<"$jobs" | cut -d, -f1)")
                expect_eq "the job's page is landscape" \
                    "$(grep -m1 '^%%Orientation:' "$document" 2>/dev/null)" "%%Orientation: Landscape"
            else
                fail "Print with the server's queue as the default printer: no finished job"
            fi
            expect_eq "printing shows no error" "$(visible_window vrin)" ""
        else
            fail "Print to the server shows no confirmation box"
        fi
        wmctrl -i -c "$w"
        expect_end "close after printing to the server"
    else
        fail "print to the server: no window"
    fi
    unset CUPS_SERVER CUPS_SERVERROOT
else
    fail "the private print server did not start"
fi

# --- the context menu and About ---
dir=$work/menu
mkdir -p "$dir"
version=$(sed -n '1s/^vrin (\([^)]*\)).*/\1/p' "$(dirname "$0")/../../debian/changelog")
start "$dir"
if w=$(main_window); then
    read -r cw ch <<<"$(field client)"
    xdotool mousemove --window "$w" $((cw - 50)) 40 click 3 # on the panel
    sleep 0.5
    expect_eq "a right click on the panel opens no menu" "$(probe menu | head -1)" "missing"
    xdotool mousemove --window "$w" 60 60 click 3
    if wait_for probe menu; then
        ok "a right click in the drawing area opens the menu"
        keys Escape
        sleep 0.5
        expect_eq "Escape closes the menu" "$(probe menu | head -1)" "missing"
    else
        fail "a right click in the drawing area opens no menu"
    fi
    # Shift+F10, then Up to the last item, About Vrin, and Return runs it.
    keys shift+F10
    if wait_for probe menu; then
        keys Up Return
        if wait_for has_window "About Vrin"; then
            expect_eq "About from the menu names the version" \
                "$(probe box "About Vrin" | awk '$1 == "text" { $1 = ""; sub(/^ /, ""); print; exit }')" \
                "Vrin $version"
            xdotool windowactivate --sync "$(visible_window "About Vrin")" >/dev/null 2>&1
            keys Return
        else
            fail "About Vrin from the menu shows no box"
        fi
    else
        fail "Shift+F10 opens no menu"
    fi
    sleep 0.5
    expect_eq "Return closes the About box" "$(visible_window "About Vrin")" ""
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    keys F1 # About's shortcut
    if wait_for has_window "About Vrin"; then
        ok "F1 shows the About box"
        xdotool windowactivate --sync "$(visible_window "About Vrin")" >/dev/null 2>&1
        keys Return
    else
        fail "F1 shows no About box"
    fi
    sleep 0.5
    wmctrl -i -c "$w"
    expect_end "close after the menu"
else
    fail "menu: no window"
fi

# --- the same flake number in the reference build ---
# Save Bitmap draws the shown flake's figure again with teeth of its own: the figure (every pixel
# that is not the background) is what the flake number fixes. Saved once before the number is
# typed, to see that the number changed it, and once after.
figure_of() { # bitmap mask
    convert "$1" -fill black -opaque '#00AAFF' -fill white +opaque black "$2"
}
save_bitmap() { # window file
    local cw
    read -r cw _ <<<"$(field client)"
    # A click on "Save Bitmap", 54 pixels left of the client area's right edge: where a dialog
    # left the focus does not matter.
    xdotool mousemove --window "$1" $((cw - 54)) 404 click 1
    wait_for test -s "$2"
}
if [ -n "$reference" ]; then
    number=00G-7AP-G28-T5C-Y4T-QKF-FWE # the default settings' flake of the digest test
    for build in this reference; do
        dir=$work/number-$build
        mkdir -p "$dir"
        printf '0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n1\r\n' >"$dir/VrinF.ini" # as for Save Bitmap
        if [ "$build" == this ]; then start "$dir"; else start "$dir" "$reference" "$reference_loader"; fi
        if w=$(main_window); then
            save_bitmap "$w" "$dir/Vrin001.Bmp" || fail "$build build: Save Bitmap wrote no file"
            keys ctrl+l
            if wait_for has_window "Flake Number"; then
                xdotool type --delay 80 "$number"
                keys Return
                wait_for sh -c "! xdotool search --onlyvisible --name '^Flake Number\$'" ||
                    fail "$build build: the Flake Number dialog stays open"
                save_bitmap "$w" "$dir/Vrin002.Bmp" ||
                    fail "$build build: Save Bitmap after the number wrote no file"
            else
                fail "$build build: Ctrl+L opened no Flake Number dialog"
            fi
            wait_for window_answers || fail "$build build: the window does not answer after Save Bitmap"
            wmctrl -i -c "$w"
            expect_end "$build build: close after saving the typed number's flake"
            for n in 001 002; do
                [ -f "$dir/Vrin$n.Bmp" ] && figure_of "$dir/Vrin$n.Bmp" "$work/figure-$build-$n.png"
            done
        else
            fail "$build build: no window"
        fi
    done
    if [ -f "$work/figure-this-002.png" ] && [ -f "$work/figure-reference-002.png" ] &&
        [ -f "$work/figure-this-001.png" ]; then
        figure=$(convert "$work/figure-this-002.png" -format '%[fx:int(mean*w*h+0.5)]' info:)
        changed=$(compare -metric AE "$work/figure-this-001.png" "$work/figure-this-002.png" null: 2>&1)
        if [ "$figure" -gt 10000 ] && [ "${changed%%.*}" -gt $((figure / 20)) ]; then
            ok "flake $number: typing it changed the figure ($changed of $figure pixels)"
        else
            fail "flake $number: typing it left the figure as it was ($changed of $figure pixels differ)"
        fi
        expect_eq "flake $number: the same figure in both builds, pixels differing" \
            "$(compare -metric AE "$work/figure-this-002.png" "$work/figure-reference-002.png" null: 2>&1)" 0
    else
        fail "flake $number: the figures to compare are missing"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
