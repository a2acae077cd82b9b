#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the names in the platform-free layers (base, flake, raster, ui, output, app, render)
# against the style in CONTRIBUTING.md, with clang-tidy's identifier-naming check as .clang-tidy
# sets it; lists what does not follow it and fails.
#   check-naming.sh [BUILD-FOLDER]
# The compile commands come from BUILD-FOLDER (configured with CMAKE_EXPORT_COMPILE_COMMANDS), or
# from a folder of its own, build/naming, configured here. The backends are left out: Qt's and
# Windows' own names run through them, and the Windows sources do not compile here.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/naming}
if [ ! -f "$dir/compile_commands.json" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
found=$(git ls-files 'base/*.cpp' 'flake/*.cpp' 'raster/*.cpp' 'ui/*.cpp' 'output/*.cpp' \
    'app/*.cpp' 'render/*.cpp' | grep -v 'Win32' |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$dir" --quiet 2>/dev/null | grep 'warning:' | sort -u || true)
if [ -n "$found" ]; then
    echo "check-naming: names that do not follow CONTRIBUTING.md:" >&2
    echo "$found" >&2
    exit 1
fi
echo "check-naming: every name in the platform-free layers follows the style"
