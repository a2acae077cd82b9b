#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, cross-builds and runs the Windows tests under Wine, in one Wine session
# (tests/win32/wine-session.sh): the GDI surface, the file layer with the settings file and the
# bitmap names, and the black-box tests of the real vrin.exe (tests/win32/program-test.sh, and at
# 192 dots per inch tests/win32/hidpi-test.sh).
#
# The deliverable is the native 32-bit build (scripts/build-windows.sh: build/win32/vrin.exe and
# its zip). Where the machine executes 32-bit code, the whole suite runs from that build under
# 32-bit Wine. These machines (and CI, which runs on the same kind) cannot: even
# /lib/ld-linux.so.2 fails with "Exec format error". There the whole suite runs from an x86-64
# build of the same sources (build/win64) under 64-bit Wine, and then the 32-bit build's own
# checks run through scripts/wine32.sh (qemu's i386 emulator in a namespace of their own): the
# real vrin.exe's program test, which also types a flake number into both builds and compares
# their bitmaps, the print test, the flake-number digests, and the teeth test (the reference
# flake's pixels against the Linux build's). Where even that cannot be had (a
# kernel before 6.7, no user namespaces) they are reported as skipped, saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/build-windows.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

# The Linux build whose image of the reference flake the teeth test compares with: build/normal
# (made by scripts/test.sh before this), its tool brought up to date; without it that test is
# skipped, saying so.
linux_build=
if [ -f build/normal/CMakeCache.txt ] &&
    cmake --build build/normal -j "$jobs" --target write_flake_image_qt; then
    linux_build=$root/build/normal
fi

# Configures and builds one preset of CMakePresets.json in build/PRESET.
configure_and_build() {
    local dir=build/$1
    cmake --preset "$1" -DVRIN_WERROR=$werror -DVRIN_LINUX_BUILD="$linux_build"
    cmake --build "$dir" -j "$jobs"
}

if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "== Windows tests, 32-bit build =="
    configure_and_build win32
    test_dir=build/win32
else
    echo "== this machine cannot run 32-bit programs: Windows build, x86-64, for the tests =="
    configure_and_build win64
    test_dir=build/win64
fi

echo "== Windows tests under Wine ($test_dir) =="
tests/win32/wine-session.sh ctest --test-dir "$test_dir" --output-on-failure -j "$jobs" --timeout 600
[ "$test_dir" = build/win64 ] || exit 0

echo "== scripts/wine32.sh =="
set +e
bash tests/win32/wine32-test.sh
rc=$?
set -e
case $rc in
0) ;;
77)
    echo "== SKIPPED: the 32-bit build's tests (see above) =="
    exit 0
    ;;
*) exit "$rc" ;;
esac

echo "== the 32-bit build's tests under 32-bit Wine, through scripts/wine32.sh =="
cmake -S "$root" -B build/win32 -DVRIN_REFERENCE_BUILD="$root/build/win64" \
    -DVRIN_LINUX_BUILD="$linux_build"
cmake --build build/win32 -j "$jobs" --target vrin windows_spooler_tests flake_tests \
    write_flake_image_win32
scripts/wine32.sh tests/win32/wine-session.sh ctest --test-dir build/win32 --output-on-failure \
    -j "$jobs" --timeout 600 --no-tests=error \
    -R '^(vrin_program|windows_spooler|windows_teeth)$|KnownFlakeTest'
