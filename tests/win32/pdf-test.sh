#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build's Save As PDF read back by poppler: one page of 1600 x 1200 points with the
# flake number in its information, the settings text as text, and the Sky Blue background with
# the flake drawn on it when rendered.
#   pdf-test.sh WRITE_FLAKE_PDF_EXE
# Runs inside the Wine session (tests/win32/wine-session.sh).
set -euo pipefail
tool=$1
# shellcheck source=tests/win32/wine-loader.sh
. "$(dirname "$0")/wine-loader.sh"
loader=$(wine_loader_for "$tool") || exit 1
out=$(mktemp -d "${TMPDIR:-/tmp}/vrin-pdf.XXXXXX")
trap 'rm -rf "$out"' EXIT
number=$("$loader" "$tool" "Z:${out//\//\\}\\flake.pdf" | tr -d '\r')
pdf=$out/flake.pdf

status=0
fail() {
    echo "pdf-test.sh: $*" >&2
    status=1
}
info=$(pdfinfo "$pdf" 2>&1) || fail "pdfinfo cannot read the file: $info"
grep -q '^Pages: *1$' <<<"$info" || fail "not one page: $info"
grep -q '^Page size: *1600 x 1200 pts' <<<"$info" || fail "wrong page size: $info"
grep -qx "Keywords: *$number" <<<"$info" || fail "no flake number $number: $info"
pdftotext "$pdf" - | grep -q 'Teeth of Comb :100' || fail "the settings text is not text"
pdftocairo -png -singlefile -r 72 "$pdf" "$out/page"
corner=$(convert "$out/page.png" -format '%[hex:p{1599,0}]' info:)
centre=$(convert "$out/page.png" -format '%[hex:p{600,600}]' info:)
[ "${corner:0:6}" = 00AAFF ] || fail "the corner is $corner, not Sky Blue"
[ "${centre:0:6}" != 00AAFF ] || fail "nothing drawn at the centre"
[ $status = 0 ] && echo "flake.pdf: $(stat -c %s "$pdf") bytes, flake number $number"
exit $status
