#!/usr/bin/env bash
# Runs a command on a private X server of the given colour depth, then stops the server.
# Usage: on-xvfb.sh DEPTH COMMAND [ARGUMENTS...]
set -euo pipefail
depth=$1
shift
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
# -displayfd picks a free display number and reports it once the server is ready.
Xvfb -displayfd 3 -screen 0 "1024x768x$depth" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; cat "$dir/log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
export QT_QPA_PLATFORM=xcb
"$@"
