#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command inside one Wine session: a new Wine prefix in a temporary folder, booted once,
# on a private Xvfb server with the openbox window manager. Afterwards, on every path, the
# session's Wine server is ended, openbox and Xvfb are stopped and the folder is removed.
#   wine-session.sh command args...
# The screen is 1280 x 1024 unless VRIN_WINE_SCREEN gives another (WxHxDEPTH).
# The command sees DISPLAY, WINEPREFIX, WINEDEBUG=-all, and VRIN_WINE64 / VRIN_WINE32 naming
# the Wine loaders this machine can run (empty where it cannot). How long the first boot took is
# written to stderr. The command's exit code is passed on.
set -euo pipefail
. "$(dirname "$0")/../xvfb-server.sh"

if [ $# -eq 0 ]; then
    echo "usage: wine-session.sh command args..." >&2
    exit 2
fi
for tool in Xvfb openbox wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "wine-session.sh: $tool is not installed (bash scripts/setup-windows.sh)" >&2
        exit 2
    fi
done

# Debian installs the loaders in /usr/lib/wine. A loader counts only if this machine runs it:
# some virtual machines cannot execute 32-bit code at all.
runs() {
    [ -x "$1" ] && "$1" --version >/dev/null 2>&1
}
VRIN_WINE64=
VRIN_WINE32=
runs /usr/lib/wine/wine64 && VRIN_WINE64=/usr/lib/wine/wine64
runs /usr/lib/wine/wine && VRIN_WINE32=/usr/lib/wine/wine
if [ -z "$VRIN_WINE64$VRIN_WINE32" ]; then
    echo "wine-session.sh: no Wine loader runs on this machine (bash scripts/setup-windows.sh)" >&2
    exit 2
fi
[ -n "$VRIN_WINE32" ] || echo "wine-session.sh: this machine cannot run 32-bit programs; only 64-bit Windows programs will start" >&2
export VRIN_WINE64 VRIN_WINE32
# A 64-bit prefix runs 64-bit and, where the machine can, 32-bit programs.
boot_loader=${VRIN_WINE64:-$VRIN_WINE32}

work=$(mktemp -d "${TMPDIR:-/tmp}/wine-session.XXXXXX")
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts at boot
xvfb_pid=
openbox_pid=
cleanup() {
    local rc=$?
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
    fi
    for pid in $openbox_pid $xvfb_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

start_xvfb "$work" "${VRIN_WINE_SCREEN:-1280x1024x24}" || exit 2

openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!

start=$(date +%s.%N)
if ! "$boot_loader" wineboot -i >"$work/wineboot.log" 2>&1; then
    echo "wine-session.sh: wineboot failed:" >&2
    cat "$work/wineboot.log" >&2
    exit 2
fi
wineserver -w
end=$(date +%s.%N)
# One Wine server for the whole session. Left to itself it exits a moment after its last
# program, and a program that starts just then (the next of several tests run in parallel)
# loses its connection: "wine client error: recvmsg: Connection reset by peer".
# Its first program starts Wine's own services, which keep that program's standard output open
# for as long as they run: start them here from a program whose output goes nowhere, so that no
# test's output pipe is held open after the test has ended.
wineserver -p
"$boot_loader" cmd /c exit </dev/null >/dev/null 2>&1
awk -v s="$start" -v e="$end" 'BEGIN { printf "wine-session.sh: the prefix booted in %.1f s\n", e - s }' >&2

set +e
"$@"
rc=$?
set -e
exit "$rc"
