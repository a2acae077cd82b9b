#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, when missing, every Debian package that building, running and testing Vrin need.
# Safe to run again: it installs nothing when everything is there. Works as root or through sudo.
set -euo pipefail

packages=(
    # building
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format clang-tidy
    qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # zlib, which compresses the pages of Save As PDF
    zlib1g-dev
    # fontconfig, whose configuration the program reads on a thread of its own at start-up
    libfontconfig-dev
    # the window's Japanese gothic face, where the original face is missing
    fonts-ipafont-gothic
    # tests: a real X server, an independent image reader, a private print server
    xvfb xauth x11-utils imagemagick
    cups cups-client cups-bsd cups-filters poppler-utils ghostscript
    util-linux
    # printing: libcups, to hand print jobs to CUPS and check that they were accepted
    libcups2-dev
    # tests: clicks on the real program's window, and a window manager that frames it
    xdotool openbox
    # tests: an independent SVG reader for Save As and vrin-render
    librsvg2-bin
    # tests: the locale sources, to write SVG and PDF in a session with decimal commas
    locales
    # the Debian packages: dpkg-buildpackage with debhelper, and their checks; a bare Debian
    # made by debootstrap to install them on
    dpkg-dev debhelper lintian desktop-file-utils appstream man-db debootstrap
)

exec bash "$(dirname "$0")/install-packages.sh" setup "${packages[@]}"
