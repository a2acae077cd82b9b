#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every place that shows the program's version shows the one of debian/changelog's newest entry:
# the programs, the man pages, the metainfo's newest release (with the entry's date) and the
# Windows manifest.
#   version-test.sh SOURCE_FOLDER BUILD_FOLDER VRIN_RENDER
set -euo pipefail
src=$1 build=$2 render=$3
fail() {
    echo "version-test: $*" >&2
    exit 1
}
changelog=$src/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
year=${date%%-*}
[ -n "$version" ] || fail "no version in $changelog"

shown=$(env QT_QPA_PLATFORM=offscreen "$render" --version)
[ "$shown" = "vrin-render (Vrin $version)" ] || fail "vrin-render --version says '$shown'"
for page in vrin vrin-launch vrin-render; do
    th=$(head -n1 "$build/package/$page.1")
    expected=".TH ${page^^} 1 \"$year\" \"Vrin $version\" \"User Commands\""
    [ "$th" = "$expected" ] || fail "$page.1 starts '$th', not '$expected'"
done
release=$(grep -m1 '<release ' "$build/package/vrin.metainfo.xml" | sed 's/^ *//')
[ "$release" = "<release version=\"$version\" date=\"$date\">" ] ||
    fail "the metainfo's newest release is '$release'"
manifest=$src/win32/resources/vrin.manifest.in
grep -q 'name="Vrin" version="@PROJECT_VERSION@"' "$manifest" ||
    fail "the Windows manifest does not take the project's version"
echo "version-test: $version everywhere"
