#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs those of the given Debian packages that are missing, through apt-get, as root or
# through sudo; installs nothing when all are there.
#   install-packages.sh [--i386] NAME package...
# NAME starts the messages. --i386 first adds the i386 architecture when packages of it are
# missing (it must be known before the package lists are read).
set -euo pipefail

i386=false
if [ "${1:-}" = "--i386" ]; then
    i386=true
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: install-packages.sh [--i386] NAME package..." >&2
    exit 2
fi
name=$1
shift

missing=()
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "$name: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

if $i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "$name: adding the i386 architecture"
    "${as_root[@]}" dpkg --add-architecture i386
fi

echo "$name: installing ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
