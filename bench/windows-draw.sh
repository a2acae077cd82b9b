#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build's draw under Wine beside the Linux build's, in one run:
#   bench/windows-draw.sh [rounds] [repetitions]
# Builds bench_draw (bench/draw_timing.cpp) for Linux (build/rel), for Windows x86-64
# (build/win64) and for 32-bit Windows (build/win32, by scripts/build-windows.sh; that one is for
# a real 32-bit Windows machine and runs here only where Wine can run 32-bit programs). Then, in
# one Wine session (tests/win32/wine-session.sh), runs the Linux and the Windows programs in turn,
# `rounds` times (default 3), each with `repetitions` timed batches per case (default 15), and
# prints for each size and Comb the median over the rounds of each program's median draw time and
# the ratio Windows / Linux. Taking turns keeps a change of the machine's load from landing on one
# side only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:-3}
repetitions=${2:-15}
case "$rounds$repetitions" in
*[!0-9]*)
    echo "usage: bench/windows-draw.sh [rounds] [repetitions]" >&2
    exit 2
    ;;
esac

if [ -z "${VRIN_DRAW_INSIDE:-}" ]; then
    jobs=$(nproc)
    configure() { # dir toolchain-or-empty type
        local dir=$1 toolchain=$2 type=$3
        [ -f "$dir/build.ninja" ] && return
        local args=(-S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type")
        [ -n "$toolchain" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain")
        cmake "${args[@]}"
    }
    echo "== building bench_draw: Linux (build/rel), Windows x86-64 (build/win64), i686 (build/win32) =="
    configure build/rel "" RelWithDebInfo
    cmake --build build/rel -j "$jobs" --target bench_draw
    configure build/win64 mingw-x86_64.cmake RelWithDebInfo
    cmake --build build/win64 -j "$jobs" --target bench_draw
    bash scripts/build-windows.sh >/dev/null
    echo "== timing, $rounds rounds of $repetitions repetitions, in one Wine session =="
    VRIN_DRAW_INSIDE=1 exec tests/win32/wine-session.sh bash "$0" "$rounds" "$repetitions"
fi

# Inside the Wine session.
out=$(mktemp -d "${TMPDIR:-/tmp}/windows-draw.XXXXXX")
trap 'rm -rf "$out"' EXIT
# Qt's own folder for the Linux program, which would otherwise warn that none is set.
export XDG_RUNTIME_DIR=$out/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
linux=build/rel/bench/bench_draw
win64=build/win64/bench/bench_draw.exe
win32=build/win32/bench/bench_draw.exe
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
    "$linux" "$repetitions" >>"$out/linux"
    "$VRIN_WINE64" "$win64" "$repetitions" | tr -d '\r' >>"$out/win64"
    if [ -n "${VRIN_WINE32:-}" ]; then
        "$VRIN_WINE32" "$win32" "$repetitions" | tr -d '\r' >>"$out/win32"
    fi
    echo "round $round of $rounds done"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
for f in "$out/linux" "$out/win64" ${VRIN_WINE32:+"$out/win32"}; do
    if [ "$(grep -vc '^#' "$f")" -ne $((rounds * 4)) ]; then
        echo "windows-draw.sh: $(basename "$f"): not every case was timed:" >&2
        cat "$f" >&2
        exit 1
    fi
done
grep -h '^#' "$out/linux" "$out/win64" | sort -u

# The median over the rounds of each case's median, per program.
medians() {
    awk '!/^#/ { key = $1 "x" $2 " " $3; v[key] = v[key] " " $4 }
        END {
            for (key in v) {
                n = split(substr(v[key], 2), a, " ")
                for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
                m = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
                print key, m
            }
        }' "$1" | sort -k1,1n -k2,2n
}
medians "$out/linux" >"$out/linux.m"
medians "$out/win64" >"$out/win64.m"
columns=("$out/linux.m" "$out/win64.m")
[ -f "$out/win32" ] && medians "$out/win32" >"$out/win32.m" && columns+=("$out/win32.m")

echo
paste "${columns[@]}" | awk -v with32="$([ -f "$out/win32" ] && echo 1)" '
    BEGIN {
        printf "| size | Comb | Linux median | Windows x86-64 under Wine median | ratio |%s\n",
            with32 ? " Windows i686 under Wine median | ratio |" : ""
        printf "|---|---|---|---|---|%s\n", with32 ? "---|---|" : ""
    }
    {
        printf "| %s | %s | %.0f us | %.0f us | %.2f |", $1, $2, $3, $6, $6 / $3
        if (with32) printf " %.0f us | %.2f |", $9, $9 / $3
        printf "\n"
    }'
