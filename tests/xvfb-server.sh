# SPDX-License-Identifier: MIT
# Starts a private Xvfb server; sourced by the scripts that run programs on one.
#   start_xvfb FOLDER WxHxDEPTH
# The server takes the first free display number itself (-displayfd), so several can run side by
# side; its log goes to FOLDER. Sets xvfb_pid (for the caller to stop) and exports DISPLAY.
# Returns 2, having said why, when the server does not start.
start_xvfb() {
    local folder=$1 screen=$2
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
        3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 200); do
        grep -q '^[0-9][0-9]*$' "$folder/display" 2>/dev/null && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$folder/xvfb.log" >&2
            return 2
        fi
        sleep 0.05
    done
    if ! grep -q '^[0-9][0-9]*$' "$folder/display" 2>/dev/null; then
        echo "Xvfb gave no display number in time" >&2
        return 2
    fi
    export DISPLAY=":$(head -n1 "$folder/display")"
    unset WAYLAND_DISPLAY
}
