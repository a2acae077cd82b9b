#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Print... of the real vrin.exe with its print preview, under Wine, inside one Wine session
# (tests/win32/wine-session.sh), printing to a private CUPS server whose queue is the default
# printer (print-queue.sh):
#   preview-test.sh VRIN.EXE VRIN-PROBE.EXE
# - Ctrl+Shift+P opens the system's print dialog; its OK opens "Print Preview" (not the printer),
#   with the buttons "Print" and "Close" below the page;
# - its page image is the page as printed: the sheet's proportions, the printable area (the
#   flake's Sky Blue background) and the figure (the teeth) at the same places on the sheet as
#   on the page the server received, rendered by Ghostscript;
# - Escape closes it, and so does Tab to Close and Return, each sending no job; Return prints:
#   the server then holds exactly one job, "Vrin000", complete, one page.
# Where the session has no loader for VRIN.EXE, or a tool is missing, the test is skipped (77).
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: preview-test.sh VRIN.EXE VRIN-PROBE.EXE" >&2
    exit 2
fi
vrin=$(realpath "$1")
probe_exe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/win32/wine-loader.sh
. "$here/wine-loader.sh"
loader=$(wine_loader_for "$vrin") || exit
probe_loader=$(wine_loader_for "$probe_exe") || exit
for tool in xdotool xwininfo import convert gs; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "preview-test.sh: SKIPPED: $tool is not installed (bash scripts/setup-windows.sh)" >&2
        exit 77
    fi
done
if [ -z "${DISPLAY:-}" ]; then
    echo "preview-test.sh: run inside tests/win32/wine-session.sh, which gives the display" >&2
    exit 2
fi

queues=$here/print-queue.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-preview.XXXXXX")
# The print server's own folder: its filters run as another user, who must reach it.
cups=$(mktemp -d "${TMPDIR:-/tmp}/vrin-preview-cups.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    bash "$queues" stop "$cups"
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Retries a command for up to 60 s.
wait_for() {
    for _ in $(seq 1 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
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
no_window() { [ -z "$(visible_window "$1")" ]; }
probe() { "$probe_loader" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
keys() { xdotool key --delay 80 "$@"; }
jobs_now() { bash "$queues" jobs "$cups" VrinWine; }

bash "$queues" start "$cups" VrinWine $$ || { echo "preview-test.sh: the print server did not start" >&2; exit 1; }
export CUPS_SERVER=$cups/cups.sock CUPS_SERVERROOT=$cups/client
dir=$work/program
mkdir -p "$dir"
printf '0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n1\r\n' >"$dir/VrinF.ini" # Sky Blue, no text
(cd "$dir" && exec "$loader" "$vrin" >/dev/null 2>&1) &
pid=$!
if ! wait_for has_window Vrin; then
    echo "preview-test.sh: the window did not show" >&2
    exit 1
fi
main=$(visible_window Vrin)

# Opens the preview through the print dialog; prints its X id.
open_preview() {
    xdotool windowactivate --sync "$main" >/dev/null 2>&1
    keys ctrl+shift+p
    wait_for has_window Print || { echo "no print dialog" >&2; return 1; }
    xdotool windowactivate --sync "$(visible_window Print)" >/dev/null 2>&1
    keys Return # the print dialog's OK
    wait_for has_window "Print Preview" || { echo "no preview after the print dialog" >&2; return 1; }
    local w
    w=$(visible_window "Print Preview")
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    echo "$w"
}

# The bounding box of the pixels of a colour test in an image, as fractions of the image's width
# and height: "left top right bottom" with three decimals; empty where no pixel passes.
#   box IMAGE FX-TEST
box() {
    local geometry w h
    read -r w h <<<"$(convert "$1" -format '%w %h' info:)"
    geometry=$(convert "$1" -fx "$2 ? 1 : 0" -format '%@' info: 2>/dev/null)
    # %@ is WIDTHxHEIGHT+LEFT+TOP
    [[ "$geometry" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    awk -v bw="${BASH_REMATCH[1]}" -v bh="${BASH_REMATCH[2]}" -v l="${BASH_REMATCH[3]}" \
        -v t="${BASH_REMATCH[4]}" -v w="$w" -v h="$h" \
        'BEGIN { if (bw >= w && bh >= h) exit; printf "%.3f %.3f %.3f %.3f\n", l / w, t / h, (l + bw) / w, (t + bh) / h }'
}
sky='abs(r-0)<0.02 && abs(g-0.667)<0.02 && abs(b-1)<0.02'
teeth='abs(g-0.933)<0.02 && b>0.98'
# Two boxes alike to within `tolerance` of the sheet on every side.
alike() { # what box box tolerance
    if [ -z "$2" ] || [ -z "$3" ]; then
        fail "$1: nothing to compare: preview [$2], printed [$3]"
        return
    fi
    if awk -v a="$2" -v b="$3" -v t="$4" 'BEGIN { split(a, x, " "); split(b, y, " ");
            for (i = 1; i <= 4; i++) { d = x[i] - y[i]; if (d < 0) d = -d; if (d > t) exit 1 } }'; then
        ok "$1: preview $2, printed $3"
    else
        fail "$1: preview [$2], printed [$3] differ by more than $4 of the sheet"
    fi
}

# --- Escape: Close without a job ---
if preview=$(open_preview); then
    ok "the print dialog's OK opens the preview"
    controls=$(probe controls "Print Preview")
    grep -q '^control Button .* Print$' <<<"$controls" && grep -q '^control Button .* Close$' <<<"$controls" &&
        ok "the preview has Print and Close" || fail "the preview's buttons: [$controls]"
    # The page above the buttons.
    top=$(awk '$1 == "control" && $2 == "Button" { if (t == "" || $4 < t) t = $4 } END { print t }' <<<"$controls")
    read -r pw _ <<<"$(xwininfo -id "$preview" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
    shot_ok() {
        import -window "$preview" -crop "${pw}x${top}+0+0" +repage "$work/preview.png" 2>/dev/null &&
            [ -n "$(box "$work/preview.png" "$teeth")" ]
    }
    wait_for shot_ok || fail "no page drawn in the preview"
    # The sheet: its white pixels; the rest as fractions of it.
    convert "$work/preview.png" -fx 'r>0.99 && g>0.99 && b>0.99 ? 1 : 0' -format '%@' info: >"$work/sheet" 2>/dev/null
    if [[ "$(cat "$work/sheet")" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        sheet="${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+${BASH_REMATCH[3]}+${BASH_REMATCH[4]}"
        convert "$work/preview.png" -crop "$sheet" +repage "$work/preview-sheet.png"
        preview_sheet_size="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    else
        fail "no sheet in the preview"
    fi
    keys Escape
    wait_for no_window "Print Preview" && ok "Escape closes the preview" || fail "Escape leaves the preview open"
else
    fail "Print...: $preview"
fi

# --- Tab to Close, Return: Close without a job ---
if preview=$(open_preview); then
    keys Tab Return
    wait_for no_window "Print Preview" && ok "Tab, Return (Close) closes the preview" ||
        fail "Tab, Return leaves the preview open"
else
    fail "Print... again: $preview"
fi
expect_jobs() { # what expected
    local got
    got=$(jobs_now | cut -d, -f2-)
    [ "$got" == "$2" ] && ok "$1" || fail "$1: the server holds [$got]"
}
expect_jobs "Close sends no job" ""

# --- Return: Print ---
if preview=$(open_preview); then
    keys Return
    wait_for no_window "Print Preview" && ok "Return (Print) closes the preview" ||
        fail "Return leaves the preview open"
    if jobs=$(bash "$queues" finished "$cups" VrinWine); then
        expect_jobs "Print sends exactly one job: Vrin000, complete, one page" "Vrin000,completed,1"
        document=$(bash "$queues" document "$cups" "$(head -n1 <<<"$jobs" | cut -d, -f1)")
        # The server holds the landscape page as Wine's PostScript driver wrote it for the test
        # printer: on a portrait sheet, turned a quarter counter-clockwise. Turned back, it is the
        # page as it lies.
        if gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r40 -sOutputFile="$work/sheet.png" \
            "$document" >/dev/null 2>&1; then
            convert "$work/sheet.png" -rotate 90 "$work/printed.png"
        else
            fail "Ghostscript cannot render the job's page"
        fi
    else
        fail "Print from the preview: no finished job"
    fi
else
    fail "Print... a third time: $preview"
fi

if [ -f "$work/preview-sheet.png" ] && [ -f "$work/printed.png" ]; then
    read -r printed_w printed_h <<<"$(convert "$work/printed.png" -format '%w %h' info:)"
    read -r sw sh <<<"$preview_sheet_size"
    # The sheet's proportions, landscape, to within 2 %.
    if awk -v a="$sw" -v b="$sh" -v c="$printed_w" -v d="$printed_h" \
        'BEGIN { r = (a / b) / (c / d); exit !(r > 0.98 && r < 1.02 && a > b) }'; then
        ok "the preview's sheet ($sw x $sh) has the printed page's proportions ($printed_w x $printed_h)"
    else
        fail "the preview's sheet is $sw x $sh, the printed page $printed_w x $printed_h"
    fi
    alike "the printable area (the Sky Blue background)" "$(box "$work/preview-sheet.png" "$sky")" \
        "$(box "$work/printed.png" "$sky")" 0.02
    alike "the figure (its teeth)" "$(box "$work/preview-sheet.png" "$teeth")" \
        "$(box "$work/printed.png" "$teeth")" 0.02
fi

xdotool windowactivate --sync "$main" >/dev/null 2>&1
keys alt+F4
wait_for sh -c "! kill -0 $pid" || fail "the program did not end"
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
