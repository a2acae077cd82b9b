#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same flake, the same teeth on both systems: the reference flake (tests/support/
# ReferenceFlake.h) drawn at 640 x 480 on the Linux build's image and on the Windows build's
# (the one its Save Bitmap, Copy Image and Save As draw on, under Wine) is the same in every pixel
# outside the block of the information text (x >= 432 and y >= 300), the whole figure with its
# teeth among them. The text may differ only by the systems' fonts: it is checked to be there in
# both.
#   teeth-test.sh LINUX_WRITE_FLAKE_IMAGE WINDOWS_WRITE_FLAKE_IMAGE_EXE [OUTPUT_FOLDER]
# Runs inside the Wine session (tests/win32/wine-session.sh). Without a Linux build's tool
# (LINUX_WRITE_FLAKE_IMAGE empty or missing) it is skipped (exit 77), saying why. The folder (a
# temporary one if not given) receives linux.png, windows.png and diff.png (differing pixels red).
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: teeth-test.sh LINUX_WRITE_FLAKE_IMAGE WINDOWS_WRITE_FLAKE_IMAGE_EXE [OUTPUT_FOLDER]" >&2
    exit 2
fi
linux_tool=$1
windows_tool=$2
if [ -z "$linux_tool" ] || [ ! -x "$linux_tool" ]; then
    echo "teeth-test.sh: SKIPPED: no Linux build's write_flake_image_qt to compare with" \
        "(scripts/test-windows.sh gives the one of build/normal where that build exists)"
    exit 77
fi
# shellcheck source=tests/win32/wine-loader.sh
. "$(dirname "$0")/wine-loader.sh"
loader=$(wine_loader_for "$windows_tool") || exit 1
if [ $# -ge 3 ]; then
    out=$3
    mkdir -p "$out"
else
    out=$(mktemp -d "${TMPDIR:-/tmp}/vrin-teeth.XXXXXX")
    trap 'rm -rf "$out"' EXIT
fi
out=$(cd "$out" && pwd)

QT_QPA_PLATFORM=offscreen "$linux_tool" "$out/linux.ppm"
# Written through Wine's drive Z:, the root of the Linux file system.
"$loader" "$windows_tool" "Z:${out//\//\\}\\windows.ppm"

status=0
count() { # image: the pixels of the figure, neither the Sky Blue background nor black text
    convert "$1" -fill black -opaque '#00AAFF' -fill white +opaque black \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
black() { # image: the pixels of the characters
    convert "$1" -fill white +opaque black -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
differing() { # crop
    convert "$out/linux.ppm" -crop "$1" +repage "$out/a.ppm"
    convert "$out/windows.ppm" -crop "$1" +repage "$out/b.ppm"
    compare -metric AE "$out/a.ppm" "$out/b.ppm" null: 2>&1 || true
}
# Outside the text block: above it, and left of it.
for side in linux windows; do
    convert "$out/$side.ppm" -crop 640x300+0+0 +repage "$out/$side-above.ppm"
    convert "$out/$side.ppm" -crop 432x180+0+300 +repage "$out/$side-left.ppm"
    convert "$out/$side.ppm" -crop 208x180+432+300 +repage "$out/$side-text.ppm"
done
figure=$(($(count "$out/linux-above.ppm") + $(count "$out/linux-left.ppm")))
teeth=$(($(differing 640x300+0+0) + $(differing 432x180+0+300)))
echo "figure pixels outside the text block: $figure; differing there: $teeth"
if [ "$figure" -lt 20000 ]; then
    echo "teeth-test.sh: the Linux image has only $figure figure pixels" >&2
    status=1
fi
if [ "$teeth" != 0 ]; then
    echo "teeth-test.sh: $teeth pixels outside the text differ between Linux and Windows" >&2
    status=1
fi
for side in linux windows; do
    text=$(black "$out/$side-text.ppm")
    echo "$side: $text pixels of text in its block"
    if [ "$text" -lt 500 ]; then
        echo "teeth-test.sh: the $side image has no information text" >&2
        status=1
    fi
done
convert "$out/linux.ppm" "$out/linux.png"
convert "$out/windows.ppm" "$out/windows.png"
compare -metric AE -highlight-color red -lowlight-color white "$out/linux.ppm" "$out/windows.ppm" \
    "$out/diff.png" >/dev/null 2>&1 || true
rm -f "$out"/*.ppm
exit $status
