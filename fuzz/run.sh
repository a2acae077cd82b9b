#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets in their own build folder (given as $1) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each for a bounded time (FUZZ_SECONDS, 60 by default)
# from the seed corpus in fuzz/corpus/<target>/. Exits non-zero when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(fuzz_settings_load fuzz_strtoint fuzz_flake_number fuzz_render_options fuzz_row_deflate)

# Only the fuzz targets and the libraries they link are built; tests are not configured.
cmake --preset fuzz -B "$build"
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for target in "${targets[@]}"; do
    # New inputs go to a work folder in the build; the committed seeds are only read.
    work="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    log="$build/$target.log"
    echo "== $target: ${seconds} s"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$target: exit $status, ${runs:-unknown} executions, corpus $(ls "$work" | wc -l) new inputs"
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "$target found a failure; last lines of $log:" >&2
        tail -n 40 "$log" >&2
        ls -l "$artifacts" >&2 || true
    fi
done
exit "$failed"
