#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages with dpkg-buildpackage from a clean copy of the sources (no build
# folders, no version control) and puts them in build/debian: the source package, vrin (the
# programs), vrin-print (the print module), their -dbgsym packages and the .changes.
#   package.sh [--nocheck] [--install]
# --nocheck leaves the tests out of the package build; --install then installs vrin and
# vrin-print with their dependencies through apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
install=false
options=
for arg in "$@"; do
    case $arg in
    --install) install=true ;;
    --nocheck) options=nocheck ;;
    *)
        echo "usage: $0 [--nocheck] [--install]" >&2
        exit 2
        ;;
    esac
done

bash scripts/setup.sh
version=$(dpkg-parsechangelog -S Version)
out=$PWD/build/debian
rm -rf "$out"
mkdir -p "$out/vrin-$version"
tar --exclude=./build --exclude=./out --exclude-vcs --exclude='./obj-*' -cf - . |
    tar -C "$out/vrin-$version" -xf -
(cd "$out/vrin-$version" &&
    env DEB_BUILD_OPTIONS="$options parallel=$(nproc)" nice -n 10 dpkg-buildpackage -us -uc)
rm -rf "${out:?}/vrin-$version"
ls "$out"
if $install; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    arch=$(dpkg-architecture -q DEB_HOST_ARCH)
    "${as_root[@]}" apt-get install -y "$out/vrin_${version}_$arch.deb" \
        "$out/vrin-print_${version}_$arch.deb"
fi
