#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build's PNG files read back by ImageMagick: the reference flake at 1600 x 1200,
# opaque and on a transparent background (write_flake_png), each a valid PNG of that size with
# the flake number in its text, exactly the pixels it was made from (opacity included), and
# compressed: under a tenth of the rows' own size.
#   png-test.sh WRITE_FLAKE_PNG_EXE
# Runs inside the Wine session (tests/win32/wine-session.sh).
set -euo pipefail
tool=$1
# shellcheck source=tests/win32/wine-loader.sh
. "$(dirname "$0")/wine-loader.sh"
loader=$(wine_loader_for "$tool") || exit 1
out=$(mktemp -d "${TMPDIR:-/tmp}/vrin-png.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$loader" "$tool" "Z:${out//\//\\}"

status=0
fail() {
    echo "png-test.sh: $*" >&2
    status=1
}
for name in opaque transparent; do
    png=$out/$name.png
    info=$(identify -format '%m %w %h' "$png") || { fail "$name.png is not an image"; continue; }
    [ "$info" = "PNG 1600 1200" ] || fail "$name.png: $info, not PNG 1600 1200"
    identify -verbose "$png" | grep -q '^ *Flake Number: VRIN-TEST-0001$' ||
        fail "$name.png has no flake number"
    # Every pixel's colour and opacity, byte for byte (compare's metrics leave opacity out).
    convert "$png" -alpha on -depth 8 "rgba:$out/$name-png.rgba"
    convert "$out/$name.pam" -alpha on -depth 8 "rgba:$out/$name-pam.rgba"
    cmp -s "$out/$name-png.rgba" "$out/$name-pam.rgba" ||
        fail "$name.png: its pixels differ from the drawing"
    size=$(stat -c %s "$png")
    [ "$size" -lt $((1600 * 1200 * 3 / 10)) ] || fail "$name.png takes $size bytes"
    echo "$name.png: $size bytes"
done
# Opacity: stored in the transparent file only, with the corner clear and the figure opaque.
[ "$(identify -format '%A' "$out/opaque.png")" != True ] || fail "opaque.png stores opacity"
corner=$(convert "$out/transparent.png" -format '%[fx:p{0,0}.a]' info:)
centre=$(convert "$out/transparent.png" -format '%[fx:p{800,600}.a]' info:)
[ "$corner" = 0 ] || fail "transparent.png: the corner's opacity is $corner"
[ "$centre" = 1 ] || fail "transparent.png: the centre's opacity is $centre"
exit $status
