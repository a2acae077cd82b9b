#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real vrin.exe on a display of 192 dots per inch (Wine's LogPixels), in a Wine session of
# its own (a private prefix and a 2560 x 2048 screen; every other test keeps 96): the window is
# twice the layout's size, every control lies inside it at twice its layout size, and after Test
# Draw the drawing is made at the display's resolution, not as 2 x 2 blocks of one colour.
#   hidpi-test.sh VRIN.EXE VRIN-PROBE.EXE
# Exits 77 (skipped), saying why, where this Wine cannot run the program or does not take the
# LogPixels setting.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
    VRIN_WINE_SCREEN=2560x2048x24 exec "$here/wine-session.sh" bash "$0" --inside "$@"
fi
shift
if [ $# -ne 2 ]; then
    echo "usage: hidpi-test.sh VRIN.EXE VRIN-PROBE.EXE" >&2
    exit 2
fi
vrin=$(realpath "$1")
probe_exe=$(realpath "$2")
# shellcheck source=tests/win32/wine-loader.sh
. "$here/wine-loader.sh"
loader=$(wine_loader_for "$vrin") || exit
probe_loader=$(wine_loader_for "$probe_exe") || exit
for tool in xdotool wmctrl import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "hidpi-test.sh: SKIPPED: $tool is not installed (bash scripts/setup-windows.sh)" >&2
        exit 77
    fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-hidpi.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Generous: the first program of a fresh prefix takes several seconds, more on a loaded machine.
wait_for() {
    for _ in $(seq 1 600); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
probe() { "$probe_loader" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
field() { probe window | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }'; }

# The user's setting, which Wine's display settings write too.
"$loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
    { echo "hidpi-test.sh: cannot set LogPixels" >&2; exit 1; }

(cd "$work" && exec "$loader" "$vrin" >/dev/null 2>&1) &
pid=$!
shown() { probe window | grep -qx 'visible 1'; }
if ! wait_for shown; then
    echo "hidpi-test.sh: the window did not show" >&2
    exit 1
fi
dpi=$(field dpi)
if [ "$dpi" != 192 ]; then
    echo "hidpi-test.sh: SKIPPED: this Wine reports $dpi dots per inch, not the 192 of LogPixels" >&2
    exit 77
fi

outer=$(field outer)
if [ "$outer" == "1280 960" ]; then
    ok "the window is twice the layout's 640 x 480: $outer"
else
    fail "the window's outer size is [$outer], not 1280 960"
fi
read -r cw ch <<<"$(field client)"
probe controls >"$work/controls"
# Every control inside the client area; the buttons twice their layout height of 25.
count=0
while read -r _ kind left top right bottom text; do
    count=$((count + 1))
    if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "$cw" ] || [ "$bottom" -gt "$ch" ] ||
        [ "$right" -le "$left" ] || [ "$bottom" -le "$top" ]; then
        fail "$kind [$text] at $left $top $right $bottom lies outside the client area $cw x $ch"
    fi
    if [ "$kind" == Button ] && [ "$text" == "Test Draw" ]; then
        test_draw="$(((left + right) / 2)) $(((top + bottom) / 2))"
        [ $((bottom - top)) -eq 50 ] && [ $((right - left)) -eq 186 ] &&
            ok "Test Draw is 186 x 50, twice 93 x 25" ||
            fail "Test Draw is $((right - left)) x $((bottom - top)), not 186 x 50"
    fi
done < <(grep '^control ' "$work/controls")
[ "$count" -ge 10 ] && ok "$count controls inside the $cw x $ch client area" ||
    fail "only $count controls"
if [ -z "${test_draw:-}" ]; then
    fail "no Test Draw button"
else
    w=$(xdotool search --onlyvisible --name '^Vrin$' | head -1)
    read -r tx ty <<<"$test_draw"
    xdotool mousemove --window "$w" "$tx" "$ty" click 1
    # Sharp: shrunk to half and grown back, a drawing of 2 x 2 blocks would come back unchanged.
    # Taken from the drawing area, left of the panel (twice the layout's 108 pixels) and more.
    area="$((cw - 240))x${ch}+0+0"
    sharp() {
        import -window "$w" -crop "$area" +repage "$work/shot.png" 2>/dev/null || return 1
        local colours changed
        colours=$(convert "$work/shot.png" -format '%k' info:)
        [ "$colours" -ge 20 ] || return 1
        changed=$(convert "$work/shot.png" -sample 50% -sample 200% "$work/blocks.png" &&
            compare -metric AE "$work/shot.png" "$work/blocks.png" null: 2>&1)
        echo "$colours colours; $changed pixels differ from the same drawing in 2 x 2 blocks"
        [ "${changed%%.*}" -gt 2000 ]
    }
    if wait_for sharp; then
        ok "the drawing is sharp: $(sharp)"
    else
        fail "the drawing is not at the display's resolution: $(sharp)"
    fi
fi
xdotool search --onlyvisible --name '^Vrin$' | head -1 | xargs -r wmctrl -i -c 2>/dev/null
if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
