#!/usr/bin/env bash
# Sets up, cross-builds and runs the Windows tests under Wine, in one Wine session
# (tests/win32/wine-session.sh). The build is the native 32-bit one (build/win32); where this
# machine cannot execute 32-bit code, which Wine needs to run 32-bit programs, the tests are run
# from the same sources built for x86-64 (build/win64) and the 32-bit build is only compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup-windows.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

configure_and_build() {
    local dir=$1 toolchain=$2
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRIN_WERROR=$werror \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain"
    cmake --build "$dir" -j "$jobs"
}

echo "== Windows build, 32-bit =="
configure_and_build build/win32 mingw-i686.cmake
test_dir=build/win32
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "== this machine cannot run 32-bit programs: Windows build, x86-64, for the tests =="
    configure_and_build build/win64 mingw-x86_64.cmake
    test_dir=build/win64
fi

echo "== Windows tests under Wine ($test_dir) =="
tests/win32/wine-session.sh ctest --test-dir "$test_dir" --output-on-failure -j "$jobs" --timeout 600
