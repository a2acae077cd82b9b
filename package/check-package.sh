#!/usr/bin/env bash
# Makes the Debian package from a build folder and checks it as a user's machine would meet it:
# its files and control fields (dpkg-deb), an install into a scratch root (dpkg --root), the
# dependencies resolvable (apt-get --simulate), the desktop entry, the metainfo, lintian, and
# the installed vrin-render running without a display.
#   check-package.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
fi
deb=$work/out/vrin_1.1.0.0_amd64.deb
test -f "$deb" || fail "no $deb; made: $(ls "$work/out")"

# The files.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
for file in /usr/bin/vrin /usr/bin/vrin-render /usr/share/applications/vrin.desktop \
    /usr/share/metainfo/io.github.vrin.Vrin.metainfo.xml \
    /usr/share/man/man1/vrin-render.1.gz /usr/share/man/man1/vrin.1.gz \
    /usr/share/man/man1/vrin-launch.1.gz \
    /usr/share/doc/vrin/copyright /usr/share/doc/vrin/changelog.gz \
    /usr/share/icons/hicolor/scalable/apps/vrin.svg; do
    grep -qx "$file" "$work/contents" || fail "$file is not in the package"
done
# The print module, which the program loads at the first print from the library folder.
grep -Eqx '/usr/lib/([^/]+/)?vrin/modules/vrin-print\.so' "$work/contents" ||
    fail "the print module vrin-print.so is not in the package"
for size in 16 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/vrin.png" "$work/contents" ||
        fail "the ${size}x${size} icon is not in the package"
done

# The control fields, the dependencies computed from the executables.
dpkg-deb -I "$deb" >"$work/info"
for field in 'Package: vrin' 'Version: 1.1.0.0' 'Architecture: amd64' 'Section: graphics'; do
    grep -q "^ $field\$" "$work/info" || fail "no '$field' in: $(cat "$work/info")"
done
depends=$(sed -n 's/^ Depends: //p' "$work/info")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libcups2 \
    qt6-qpa-plugins; do
    [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
        fail "Depends lacks $library: $depends"
done

# Installed into a scratch root: dpkg takes it, and the files are where the control says.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
    --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg --root could not install it"
}
dpkg --root="$root" -s vrin | grep -q '^Status: install ok installed' ||
    fail "dpkg does not list it as installed"

# Every dependency can be had where apt knows the packages (no install is made).
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log" >&2
        fail "apt-get cannot install its dependencies"
    }
fi

desktop-file-validate "$root/usr/share/applications/vrin.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.vrin.Vrin.metainfo.xml" \
    >"$work/appstream.log" || {
    cat "$work/appstream.log" >&2
    fail "the metainfo does not validate"
}
for page in vrin vrin-launch vrin-render; do
    gzip -t "$root/usr/share/man/man1/$page.1.gz"
done
man -l "$root/usr/share/man/man1/vrin-render.1.gz" 2>&1 | grep -q -- '--number' ||
    fail "the man page does not read"
for size in 16 32 48 64 128 256; do
    # PNG header: width and height, 8 bits a channel, RGBA.
    expected=$(printf '%08x%08x0806' "$size" "$size")
    actual=$(od -An -tx1 -j16 -N10 "$root/usr/share/icons/hicolor/${size}x${size}/apps/vrin.png" |
        tr -d ' \n')
    [ "$actual" = "$expected" ] || fail "the ${size}x${size} icon's header is $actual"
done
grep -q 'viewBox="0 0 256 256"' "$root/usr/share/icons/hicolor/scalable/apps/vrin.svg" ||
    fail "the scalable icon has no viewBox"

lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
# Errors and warnings alike: among them a maintainer script calling ldconfig (the package needs
# none; dpkg's triggers refresh the caches, and the print module is no library for ldconfig) and
# a program without a man page.
if grep -Eq '^[EW]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" >&2
    fail "lintian reports errors or warnings"
fi

# The installed batch renderer, with no display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/vrin-render" --version)
[ "$version" = "vrin-render (Vrin 1.1.0.0)" ] || fail "vrin-render --version says '$version'"
(cd "$work" && env -u DISPLAY "$root/usr/bin/vrin-render" --seed 1 -s 64x48 -o flake.png)
[ "$(od -An -c -j1 -N3 "$work/flake.png" | tr -d ' ')" = "PNG" ] || fail "no PNG from vrin-render"
echo "check-package: vrin_1.1.0.0_amd64.deb is sound"
