#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the reference flake (tests/support/ReferenceFlake.h) on a 640 x 480 image with the Linux
# image surface and with the GDI surface under Wine, and reports by how many pixels the two
# images differ: in all, in the flake's part left of the text (x < 432), right of it, and how
# many of the differing pixels are covered by the figure in one image and not in the other.
#   compare-flake-images.sh LINUX_BUILD WINDOWS_BUILD [OUTPUT_FOLDER]
# The builds must contain write_flake_image_qt and write_flake_image_gdi.exe. The folder (a
# temporary one if not given) receives linux.png, gdi.png and diff.png (differing pixels red).
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: compare-flake-images.sh LINUX_BUILD WINDOWS_BUILD [OUTPUT_FOLDER]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
linux_tool=$(cd "$1" && pwd)/tests/surfaces/write_flake_image_qt
gdi_tool=$(cd "$2" && pwd)/tests/win32/write_flake_image_gdi.exe
for tool in "$linux_tool" "$gdi_tool"; do
    [ -f "$tool" ] || { echo "compare-flake-images.sh: $tool is not built" >&2; exit 2; }
done
if [ $# -ge 3 ]; then
    out=$3
    mkdir -p "$out"
else
    out=$(mktemp -d "${TMPDIR:-/tmp}/flake-images.XXXXXX")
fi
out=$(cd "$out" && pwd)

QT_QPA_PLATFORM=offscreen "$linux_tool" "$out/linux.ppm"
# The GDI image is written through Wine's drive Z:, the root of the Linux file system.
"$here/wine-session.sh" bash -c '
    loader=${VRIN_WINE32:-$VRIN_WINE64}
    case "$1" in *x86-64*) loader=$VRIN_WINE64 ;; esac
    exec "$loader" "$2" "Z:${3//\//\\}"' _ "$(file -b "$gdi_tool")" "$gdi_tool" "$out/gdi.ppm"

convert "$out/linux.ppm" "$out/linux.png"
convert "$out/gdi.ppm" "$out/gdi.png"
differing() { # image image [crop]
    if [ $# -ge 3 ]; then
        convert "$1" -crop "$3" +repage "$out/a.ppm"
        convert "$2" -crop "$3" +repage "$out/b.ppm"
        compare -metric AE "$out/a.ppm" "$out/b.ppm" null: 2>&1 || true
    else
        compare -metric AE "$1" "$2" null: 2>&1 || true
    fi
}
# The figure's pixels: everything that is not the Sky Blue background.
convert "$out/linux.ppm" -fill black -opaque '#00AAFF' -fill white +opaque black "$out/linux-mask.ppm"
convert "$out/gdi.ppm" -fill black -opaque '#00AAFF' -fill white +opaque black "$out/gdi-mask.ppm"
compare -metric AE -highlight-color red -lowlight-color white "$out/linux.ppm" "$out/gdi.ppm" \
    "$out/diff.png" >/dev/null 2>&1 || true

echo "pixels of 640 x 480:          $((640 * 480))"
echo "figure pixels, Linux:         $(convert "$out/linux-mask.ppm" -format '%[fx:int(mean*w*h+0.5)]' info:)"
echo "figure pixels, GDI:           $(convert "$out/gdi-mask.ppm" -format '%[fx:int(mean*w*h+0.5)]' info:)"
echo "differing pixels:             $(differing "$out/linux.ppm" "$out/gdi.ppm")"
echo "  left of the text (x < 432): $(differing "$out/linux.ppm" "$out/gdi.ppm" 432x480+0+0)"
echo "  from x = 432 on (text):     $(differing "$out/linux.ppm" "$out/gdi.ppm" 208x480+432+0)"
echo "  figure in one image only:   $(differing "$out/linux-mask.ppm" "$out/gdi-mask.ppm")"
rm -f "$out"/*.ppm
echo "images: $out"
