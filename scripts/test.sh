#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, checks the formatting, builds and runs the whole test suite twice, each time the
# platform-free suites (ctest label "unit") first: a normal build (then
# the names of the platform-free layers, scripts/check-naming.sh), then
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, both with warnings as errors;
# then builds the Windows program and runs its tests under Wine (scripts/test-windows.sh). Then
# runs each fuzzer for a bounded time. Last, builds the Debian packages twice with
# dpkg-buildpackage and checks them (tests/package/check-packages.sh), and installs and runs
# them on a bare Debian made by debootstrap (tests/package/bare-system.sh; skipped, saying why,
# where debootstrap or Debian's archive cannot be had).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh

jobs=$(nproc)

echo "== formatting =="
bash scripts/check-format.sh

# Builds and tests one configure preset of CMakePresets.json in build/PRESET.
build_and_test() {
    local dir=build/$1
    cmake --preset "$1"
    # The platform-free suites first, so that a broken core fails in minutes.
    cmake --build "$dir" -j "$jobs" --target unit_tests
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 -L unit
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 -LE unit
}

echo "== normal build =="
build_and_test normal

echo "== names =="
bash scripts/check-naming.sh build/normal

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
# Qt and fontconfig keep process-lifetime caches that LeakSanitizer would report as leaks.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build_and_test sanitize

echo "== Windows build and its tests under Wine =="
# Its own Wine session and builds (build/win32, build/win64); no sanitizers.
(unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; bash scripts/test-windows.sh)

echo "== fuzzing =="
bash fuzz/run.sh build/fuzz

echo "== Debian packages =="
(
    unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
    started=$SECONDS
    bash tests/package/check-packages.sh "$root" build/debian
    status=0
    bash tests/package/bare-system.sh build/debian || status=$?
    if [ "$status" -eq 77 ]; then
        echo "(the bare-system proof was skipped)"
    elif [ "$status" -ne 0 ]; then
        exit "$status"
    fi
    echo "Debian packages: $((SECONDS - started)) s"
)
