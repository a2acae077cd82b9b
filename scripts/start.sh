#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up and builds Vrin, then starts it in the current folder, where it keeps "VrinF.ini"
# and writes its bitmaps.
set -euo pipefail
here=$PWD
root="$(cd "$(dirname "$0")/.." && pwd)"

bash "$root/scripts/setup.sh"
(cd "$root" && cmake --preset normal >/dev/null)
cmake --build "$root/build/normal" -j "$(nproc)" --target vrin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
Vrin is a desktop program and needs a graphical display, and this session has none
(neither DISPLAY nor WAYLAND_DISPLAY is set).
To try it anyway on a virtual screen, run:
    xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/normal/qt/vrin"
MSG
    exit 1
fi
cd "$here"
exec "$root/build/normal/qt/vrin"
