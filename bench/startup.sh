#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time: from exec to the window mapped on the display, for Vrin, for a bare Qt window of
# the same size and title (bench_bare_window) and for that window with one label and one push
# button (bench_label_window), each started RUNS times in turn under one Xvfb (tests/with-xvfb.sh)
# by bench_window_timer. Prints every time, the medians and their ratios.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]        (defaults: build/normal, 15)
#
# Vrin runs in a temporary working folder: the first start (not counted, like one start of each
# that warms the file cache) writes its settings file, every counted start reads it, as a normal
# start does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/normal}" && pwd)
runs=${2:-15}

vrin=$build/qt/vrin
bare=$build/bench/bench_bare_window
label=$build/bench/bench_label_window
timer=$build/bench/bench_window_timer
for program in "$vrin" "$bare" "$label" "$timer"; do
    if [ ! -x "$program" ]; then
        echo "startup.sh: $program is not built (targets vrin, bench_bare_window," \
            "bench_label_window, bench_window_timer)" >&2
        exit 2
    fi
done

if [ -z "${VRIN_STARTUP_UNDER_XVFB:-}" ]; then
    VRIN_STARTUP_UNDER_XVFB=1 exec "$root/tests/with-xvfb.sh" "$0" "$build" "$runs"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vrin-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_RUNTIME_DIR=$work # the bare window asks for one

"$timer" Vrin "$vrin" >/dev/null
"$timer" Vrin "$bare" >/dev/null
"$timer" Vrin "$label" >/dev/null
[ -f VrinF.ini ] || { echo "startup.sh: Vrin wrote no settings file" >&2; exit 1; }

vrinTimes=()
bareTimes=()
labelTimes=()
for _ in $(seq 1 "$runs"); do
    vrinTimes+=("$("$timer" Vrin "$vrin")")
    bareTimes+=("$("$timer" Vrin "$bare")")
    labelTimes+=("$("$timer" Vrin "$label")")
done

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) { print v[(NR + 1) / 2] } else { print (v[NR / 2] + v[NR / 2 + 1]) / 2 } }'
}
v=$(median "${vrinTimes[@]}")
b=$(median "${bareTimes[@]}")
l=$(median "${labelTimes[@]}")
echo "vrin ms:                    ${vrinTimes[*]}"
echo "bare window ms:             ${bareTimes[*]}"
echo "label and button window ms: ${labelTimes[*]}"
awk -v v="$v" -v b="$b" -v l="$l" -v n="$runs" 'BEGIN {
    printf "medians of %d starts: Vrin %.1f ms, bare window %.1f ms, label and button %.1f ms\n",
        n, v, b, l
    printf "Vrin / bare %.2f, label and button / bare %.2f, Vrin / label and button %.2f\n",
        v / b, l / b, v / l }'
