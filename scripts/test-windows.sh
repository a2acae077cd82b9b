#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, cross-builds and runs the Windows tests under Wine, in one Wine session
# (tests/win32/wine-session.sh): the GDI surface, the file layer with the settings file and the
# bitmap names, and the black-box tests of the real vrin.exe (tests/win32/program-test.sh).
#
# The deliverable is the native 32-bit build (scripts/build-windows.sh: build/win32/vrin.exe and
# its zip). Running 32-bit Windows programs needs 32-bit Wine, which needs a machine that
# executes 32-bit code. These machines (and CI, which runs on the same kind) cannot execute
# 32-bit code at all: even /lib/ld-linux.so.2 fails with "Exec format error". There the tests run
# from an x86-64 build of the same sources (build/win64) under 64-bit Wine, and the 32-bit
# vrin.exe is built and checked (PE32, GUI, Windows' own DLLs only) but not run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/build-windows.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

configure_and_build() {
    local dir=$1 toolchain=$2 type=$3
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVRIN_WERROR=$werror \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain"
    cmake --build "$dir" -j "$jobs"
}

if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "== Windows tests, 32-bit build =="
    configure_and_build build/win32 mingw-i686.cmake Release
    test_dir=build/win32
else
    echo "== this machine cannot run 32-bit programs: Windows build, x86-64, for the tests =="
    configure_and_build build/win64 mingw-x86_64.cmake RelWithDebInfo
    test_dir=build/win64
fi

echo "== Windows tests under Wine ($test_dir) =="
tests/win32/wine-session.sh ctest --test-dir "$test_dir" --output-on-failure -j "$jobs" --timeout 600
