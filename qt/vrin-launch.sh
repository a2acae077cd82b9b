#!/bin/sh
# SPDX-License-Identifier: MIT
# What the desktop entry runs: Vrin working in the user's pictures folder, in a folder "Vrin"
# there (made when missing), so that its settings file and its bitmaps do not land loose in the
# home folder. Where that folder cannot be made or entered, Vrin works in the home folder.
# Vrin itself reads no command line and no environment: started from a terminal, it works in the
# current folder.

# The pictures folder as xdg-user-dir names it; without that tool, from the same settings.
pictures_folder() {
    if command -v xdg-user-dir >/dev/null 2>&1; then
        xdg-user-dir PICTURES 2>/dev/null
        return
    fi
    dirs=${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs
    if [ -f "$dirs" ]; then
        line=$(sed -n 's/^XDG_PICTURES_DIR="\(.*\)"[[:space:]]*$/\1/p' "$dirs" | tail -n 1)
        case $line in
        '$HOME'*) line=$HOME${line#'$HOME'} ;;
        esac
        [ -n "$line" ] && XDG_PICTURES_DIR=$line
    fi
    printf '%s\n' "${XDG_PICTURES_DIR:-$HOME}"
}

pictures=$(pictures_folder)
if [ -z "$pictures" ] || ! mkdir -p -- "$pictures/Vrin" 2>/dev/null ||
    ! cd -- "$pictures/Vrin" 2>/dev/null; then
    cd -- "${HOME:-/}" 2>/dev/null || cd /
fi

# The program installed beside this script, else the one on the search path.
here=$(dirname -- "$0")
if [ -x "$here/vrin" ]; then
    exec "$here/vrin"
fi
exec vrin
