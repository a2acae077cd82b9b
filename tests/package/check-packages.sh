#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages twice with dpkg-buildpackage from clean copies of the sources, in
# different folders at different times (the first with its tests in dh_auto_test, the second
# without), checks that the two give the same bytes, and checks the first as Debian and a user's
# machine would meet it: lintian --pedantic on the .changes, the files and control fields, the
# hardened and stripped binaries without a run-time search path, their debug symbols in the
# -dbgsym packages, the desktop entry and metainfo, and the programs taken from the package.
#   check-packages.sh SOURCE_FOLDER OUT_FOLDER
# OUT_FOLDER receives the first build's packages (for bare-system.sh).
set -euo pipefail
src=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
rm -f "$out"/vrin*.deb "$out"/vrin_*.changes "$out"/vrin_*.dsc "$out"/vrin_*.tar.* "$out"/vrin_*.buildinfo
jobs=${VRIN_PACKAGE_JOBS:-$(nproc)}
work=$(mktemp -d /var/tmp/vrin-packages.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-packages: FAILED: $*" >&2
    exit 1
}

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)

# A clean copy of the sources: no build folders, no version control.
copy_sources() {
    mkdir -p "$1"
    tar -C "$src" --exclude=./build --exclude=./out --exclude-vcs --exclude='./obj-*' -cf - . |
        tar -C "$1" -xf -
}

# build FOLDER DEB_BUILD_OPTIONS [dpkg-buildpackage options]
build() {
    local dir=$1 options=$2
    shift 2
    local started=$SECONDS
    (cd "$dir" && env DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc "$@") \
        >"$dir.log" 2>&1 || {
        tail -n 80 "$dir.log" >&2
        fail "dpkg-buildpackage $* in $dir failed (DEB_BUILD_OPTIONS=$options)"
    }
    echo "check-packages: built in $dir in $((SECONDS - started)) s"
}

# Both copies made now, so that both builds see the same sources.
first=$work/first/vrin-$version
second=$work/second/another/place/vrin
copy_sources "$first"
copy_sources "$second"

echo "check-packages: vrin $version, source and binary packages, with the tests"
build "$first" "parallel=$jobs"

echo "check-packages: again elsewhere, later, in another time zone and locale, without the tests"
# Other modification times for every source file, another umask.
find "$second" -exec touch {} +
(
    umask 0002
    export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
    build "$second" "nocheck parallel=$jobs" -b
)

# The same bytes.
packages=(vrin vrin-dbgsym vrin-print vrin-print-dbgsym)
for package in "${packages[@]}"; do
    name=${package}_${version}_${arch}.deb
    [ -f "$work/first/$name" ] || fail "the first build made no $name: $(ls "$work/first")"
    [ -f "$work/second/another/place/$name" ] || fail "the second build made no $name"
    if ! cmp -s "$work/first/$name" "$work/second/another/place/$name"; then
        for build_dir in first second/another/place; do
            mkdir -p "$work/x/$build_dir"
            dpkg-deb -R "$work/$build_dir/$name" "$work/x/$build_dir"
        done
        diff -r "$work/x/first" "$work/x/second/another/place" >&2 || true
        dpkg-deb -c "$work/first/$name" >"$work/c1"
        dpkg-deb -c "$work/second/another/place/$name" >"$work/c2"
        diff "$work/c1" "$work/c2" >&2 || true
        fail "$name differs between the two builds"
    fi
done
echo "check-packages: the two builds gave the same bytes"

cp "$work/first"/*.deb "$work/first"/*.changes "$work/first"/*.dsc "$work/first"/*.tar.* \
    "$work/first"/*.buildinfo "$out/"
changes=$out/vrin_${version}_${arch}.changes
[ -f "$changes" ] || fail "no $changes"

# lintian on source and binaries: no error and no warning. The info, pedantic and experimental
# tags are overridden in debian/ with a reason each; a new one is shown here to be dealt with.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$changes" \
    >"$work/lintian.log" 2>&1 || true
if grep -Eq '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi
if grep -Eq '^[IPX]: ' "$work/lintian.log"; then
    echo "check-packages: NOTE: lintian tags that are neither fixed nor overridden:"
    grep -E '^[IPX]: ' "$work/lintian.log"
fi

deb() {
    echo "$out/${1}_${version}_${arch}.deb"
}

# The files of each package.
contents() {
    dpkg-deb -c "$(deb "$1")" | awk '{print $6}' | sed 's#^\./#/#'
}
contents vrin >"$work/vrin.contents"
for file in /usr/bin/vrin /usr/bin/vrin-render /usr/bin/vrin-launch \
    /usr/share/applications/vrin.desktop /usr/share/metainfo/vrin.metainfo.xml \
    /usr/share/man/man1/vrin.1.gz /usr/share/man/man1/vrin-launch.1.gz \
    /usr/share/man/man1/vrin-render.1.gz \
    /usr/share/doc/vrin/copyright /usr/share/doc/vrin/changelog.gz \
    /usr/share/icons/hicolor/scalable/apps/vrin.svg; do
    grep -qx "$file" "$work/vrin.contents" || fail "$file is not in vrin"
done
for size in 16 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/vrin.png" "$work/vrin.contents" ||
        fail "the ${size}x${size} icon is not in vrin"
done
module=/usr/lib/$multiarch/vrin/modules/vrin-print.so
grep -q 'vrin-print\.so$' "$work/vrin.contents" && fail "the print module is in vrin"
contents vrin-print >"$work/vrin-print.contents"
grep -qx "$module" "$work/vrin-print.contents" || fail "$module is not in vrin-print"

# The control fields: the version of debian/changelog, the dependencies computed from the
# binaries; the window and vrin-render without CUPS and Qt Print Support.
field() {
    dpkg-deb -f "$(deb "$1")" "$2"
}
for package in "${packages[@]}"; do
    [ "$(field "$package" Version)" = "$version" ] ||
        fail "$package has version $(field "$package" Version), debian/changelog $version"
done
has() {
    [[ ", $1," == *", $2 "* || ", $1," == *", $2,"* ]]
}
depends=$(field vrin Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libfontconfig1 zlib1g; do
    has "$depends" "$library" || fail "vrin's Depends lacks $library: $depends"
done
for library in libcups2 libqt6printsupport6; do
    has "$depends" "$library" && fail "vrin depends on $library: $depends"
done
has "$(field vrin Recommends)" vrin-print || fail "vrin does not recommend vrin-print"
print_depends=$(field vrin-print Depends)
for library in libcups2 libqt6printsupport6; do
    has "$print_depends" "$library" || fail "vrin-print's Depends lacks $library: $print_depends"
done
[[ ", $print_depends," == *", vrin (= $version),"* ]] ||
    fail "vrin-print does not depend on its own vrin: $print_depends"

# The binaries: hardened, stripped, no run-time search path, debug symbols by build id.
root=$work/root
dpkg-deb -x "$(deb vrin)" "$root"
dpkg-deb -x "$(deb vrin-print)" "$root"
dpkg-deb -x "$(deb vrin-dbgsym)" "$work/debug"
dpkg-deb -x "$(deb vrin-print-dbgsym)" "$work/debug"
for binary in /usr/bin/vrin /usr/bin/vrin-render "$module"; do
    file=$root$binary
    readelf -d "$file" >"$work/dynamic"
    grep -Eq '\((RPATH|RUNPATH)\)' "$work/dynamic" && fail "$binary has a run-time search path"
    grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' "$work/dynamic" || fail "$binary is not bound now"
    readelf -lW "$file" >"$work/segments" 2>/dev/null
    grep -q 'GNU_RELRO' "$work/segments" || fail "$binary has no read-only relocations"
    readelf -h "$file" >"$work/header"
    grep -Eq 'Type: +DYN' "$work/header" || fail "$binary is not position-independent"
    readelf -SW "$file" >"$work/sections"
    grep -Eq ' \.(symtab|debug_info) ' "$work/sections" && fail "$binary is not stripped"
    id=$(readelf -nW "$file" | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
    [ -n "$id" ] || fail "$binary has no build id"
    debug=$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -f "$debug" ] || fail "no debug symbols for $binary (build id $id)"
    readelf -SW "$debug" >"$work/debug-sections"
    grep -q ' \.debug_info ' "$work/debug-sections" || fail "$debug holds no debug information"
done
# The program's own code calls the checked functions of _FORTIFY_SOURCE.
readelf --dyn-syms -W "$root/usr/bin/vrin" "$root/usr/bin/vrin-render" >"$work/symbols"
grep -q '__[a-z]*_chk' "$work/symbols" || fail "no fortified function in the programs"

# The desktop entry and the metainfo, whose id is the desktop entry's.
desktop-file-validate "$root/usr/share/applications/vrin.desktop" || fail "the desktop entry"
grep -Eq '^Keywords=.+;$' "$root/usr/share/applications/vrin.desktop" ||
    fail "the desktop entry has no Keywords"
metainfo=$root/usr/share/metainfo/vrin.metainfo.xml
# Every finding counts but one: the id is the desktop entry's name, which is no reverse domain
# name, as the project has no domain of its own.
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 || true
if grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v ' cid-desktopapp-is-not-rdns ' >&2; then
    fail "the metainfo does not validate"
fi
id=$(sed -n 's#^ *<id>\(.*\)</id>$#\1#p' "$metainfo")
[ -f "$root/usr/share/applications/$id.desktop" ] || fail "metainfo id $id names no desktop entry"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches no $id.desktop"
grep -Eq 'example\.(org|com|net)' "$metainfo" "$root/usr/share/applications/vrin.desktop" &&
    fail "an invented address in the metainfo or desktop entry"
man -l "$root/usr/share/man/man1/vrin-render.1.gz" >"$work/man.txt" 2>/dev/null
grep -q -- '--count' "$work/man.txt" || fail "the vrin-render man page does not read"

# The programs from the package, on this machine's libraries and without a display.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vrin-render" --version)
[ "$shown" = "vrin-render (Vrin $version)" ] || fail "vrin-render --version says '$shown'"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$root/usr/bin/vrin-render" --seed 1 -s 64x48 -o flake.png)
[ "$(identify -format '%m %w %h' "$work/flake.png")" = "PNG 64 48" ] ||
    fail "the packaged vrin-render made no 64 x 48 PNG"
echo "check-packages: vrin $version: source and binary packages sound and reproducible"
