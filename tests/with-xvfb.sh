#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private Xvfb server and stops the server afterwards.
#   with-xvfb.sh [--depth N] [--size WxH] command args...
# The server takes the first free display number itself (-displayfd), so several of these can run
# side by side. The command's exit code is passed on.
set -euo pipefail
. "$(dirname "$0")/xvfb-server.sh"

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
xvfb_pid=
stop_server() {
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

start_xvfb "$work" "${size}x${depth}" || exit 2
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
