#!/usr/bin/env bash
# Runs a command on a private Xvfb server and stops the server afterwards.
#   with-xvfb.sh [--depth N] [--size WxH] command args...
# The server takes the first free display number itself (-displayfd), so several of these can run
# side by side. The command's exit code is passed on.
set -euo pipefail

depth=24
size=1280x1024
while [ $# -gt 0 ]; do
    case "$1" in
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: with-xvfb.sh [--depth N] [--size WxH] command args..." >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb.sh: Xvfb is not installed (Debian package xvfb)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server=
stop_server() {
    if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!

for _ in $(seq 1 200); do
    if [ -s "$work/display" ] && grep -q '^[0-9][0-9]*$' "$work/display"; then
        break
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb.sh: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 2
    fi
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb gave no display number in time" >&2
    exit 2
fi

export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# libxkbcommon-x11, which Qt's X11 platform uses, hands strndup counted strings without a
# terminating NUL; AddressSanitizer's strict string checks read past them and stop the program.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
set +e
"$@"
rc=$?
set -e
exit "$rc"
