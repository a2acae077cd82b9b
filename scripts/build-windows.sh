#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the native 32-bit Windows program and its zip:
#   build/win32/vrin.exe                   PE32 GUI executable for Intel 80386 (i686 mingw-w64,
#                                          libstdc++ and libgcc linked statically, -mwindows),
#                                          needing no DLL beyond Windows' own
#   build/win32/vrin-VERSION-win32.zip     vrin.exe and a short README.txt (VERSION from
#                                          debian/changelog)
#   build/win32/bench/bench_draw.exe      the draw timing (bench/windows-draw.sh), for running on
#                                          a real 32-bit Windows machine; not in the zip
# Sets up what is missing first (scripts/setup-windows.sh). Builds only these, not the tests;
# scripts/test-windows.sh builds and runs those.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup-windows.sh

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
out=build/win32
cmake --preset win32 -DVRIN_WERROR=$werror
cmake --build "$out" -j "$(nproc)" --target vrin bench_draw
i686-w64-mingw32-strip "$out/vrin.exe"

# What the executable must be: 32-bit, GUI, and importing only Windows' own DLLs.
kind=$(file -b "$out/vrin.exe")
case "$kind" in
"PE32 executable (GUI) Intel 80386"*) ;;
*)
    echo "build-windows: vrin.exe is not a 32-bit GUI executable: $kind" >&2
    exit 1
    ;;
esac
windows_dlls='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|WINSPOOL\.DRV|IMM32|msvcrt|ADVAPI32|SHELL32|OLE32)(\.dll)?$'
others=$(objdump -p "$out/vrin.exe" | awk '/DLL Name:/ { print $3 }' | grep -Eiv "$windows_dlls" || true)
if [ -n "$others" ]; then
    echo "build-windows: vrin.exe needs DLLs that are not Windows' own: $others" >&2
    exit 1
fi

# The version of the newest entry of debian/changelog, as the build takes it.
version=$(sed -n '1s/^vrin (\([^)]*\)).*/\1/p' debian/changelog)
package=$out/vrin-$version-win32.zip
staging=$(mktemp -d "${TMPDIR:-/tmp}/vrin-zip.XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$out/vrin.exe" "$staging/vrin.exe"
sed 's/$/\r/' >"$staging/README.txt" <<TEXT
Vrin $version for Windows

Vrin draws six-armed ice-crystal flakes. Start vrin.exe; it needs no installation and no
other files. Set Turn, Color, Comb, Core, the bitmap size, the background colour and the
information text in the panel on the right, then:

  Test Draw    draws a new flake in the window
  Save Bitmap  saves the current flake as the next free VrinNNN.Bmp in the working folder
  Print        prints the current flake on one landscape page of the default printer
  End          closes Vrin

The settings are kept in VrinF.ini in the working folder, read at start and written at the
end. Vrin runs on 32-bit and 64-bit Windows 7 and later.
TEXT
rm -f "$package"
(cd "$staging" && zip -q -X "$root/$package" vrin.exe README.txt)
echo "build-windows: $out/vrin.exe ($kind)"
echo "build-windows: $package"
