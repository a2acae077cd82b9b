#!/usr/bin/env bash
# Builds the Debian package build/package/vrin_1.1.0.0_amd64.deb (a release build without the
# tests) and, with --install, installs it with its dependencies through apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
install=false
case "${1-}" in
--install) install=true ;;
"") ;;
*)
    echo "usage: $0 [--install]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
nice -n 10 cmake --build build/package
(cd build/package && cpack -G DEB)
deb=$PWD/build/package/vrin_1.1.0.0_amd64.deb
echo "package: $deb"
if $install; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y "$deb"
    else
        sudo apt-get install -y "$deb"
    fi
fi
