#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, when missing, what building Vrin for 32-bit Windows and testing it under Wine need:
# the mingw-w64 i686 cross compiler (posix threads), Wine with its 32-bit half, the GoogleTest
# sources to build the test framework for Windows, and the tools of the Wine test sessions.
# Safe to run again: it changes nothing when everything is there. Works as root or through sudo.
set -euo pipefail

packages=(
    # building: the cross compiler and binutils, CMake and Ninja, GoogleTest built from source
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686 cmake ninja-build googletest
    # the same for x86-64: the Windows tests run as a 64-bit build on machines that cannot
    # execute 32-bit code (cmake/mingw-x86_64.cmake)
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    # zlib for both, linked statically, which compresses the pages of Save As PDF
    libz-mingw-w64-dev
    # running: Wine for 32-bit Windows programs; qemu's i386 user-mode emulator runs 32-bit
    # Wine on machines that cannot execute 32-bit code (scripts/wine32.sh)
    wine wine32:i386 wine64 qemu-user-static
    # the text's face where "ＭＳ Ｐゴシック" is missing; Wine takes the system's fonts
    fonts-ipafont-gothic
    # tests: a private X server with a window manager, screenshots, window control, packaging
    xvfb xauth x11-utils openbox imagemagick wmctrl xdotool zip
    # tests: printing through Wine's spooler, which reaches CUPS through libcups (of each Wine
    # half), to a private CUPS server whose jobs ipptool reads back
    libcups2 libcups2:i386 cups cups-client cups-filters ghostscript cups-ipp-utils
)

exec bash "$(dirname "$0")/install-packages.sh" --i386 setup-windows "${packages[@]}"
