#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The working folder of the installed program: started the way its desktop entry starts it, it
# works in "Vrin" in the user's pictures folder (made when missing), or in the home folder where
# that cannot be made; started directly, as from a terminal, it works in the current folder.
# The folder shows in where the first start writes its settings file.
#   desktop-folder-test.sh BUILD_DIR
set -uo pipefail
build=$1
t=$(mktemp -d "${TMPDIR:-/tmp}/vrin-folder.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null; fi
    rm -rf "$t"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$t/prefix" >/dev/null || fail "install"
exec_line=$(sed -n 's/^Exec=//p' "$t/prefix/share/applications/vrin.desktop")
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"

# One start: runs `command` from the folder $t/start with a fresh home and the given variables,
# waits for the settings file in `expected`, ends the program and checks that no settings file
# landed anywhere else.
start() {
    local name=$1 expected=$2 command=$3
    shift 3
    rm -rf "$t/start" "$t/home" "$t/config"
    mkdir -p "$t/start" "$t/home" "$t/config"
    (cd "$t/start" && exec env -u XDG_PICTURES_DIR HOME="$t/home" XDG_CONFIG_HOME="$t/config" \
        PATH="$t/prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen "$@" $command) >"$t/out.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
        [ -f "$expected/VrinF.ini" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -f "$expected/VrinF.ini" ] || fail "$name: no settings file in $expected: $(cat "$t/out.txt")"
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=
    found=$(find "$t" -path "$t/prefix" -prune -o -name VrinF.ini -print)
    [ "$found" = "$expected/VrinF.ini" ] || fail "$name: settings files at: $found"
    rm -f "$expected/VrinF.ini"
    echo "ok: $name"
}

# name | where the settings file must appear | command | variables
start "desktop entry, XDG_PICTURES_DIR" "$t/pictures/Vrin" "$exec_line" \
    XDG_PICTURES_DIR="$t/pictures"
mkdir -p "$t/dirs-config"
printf '# written by a test\nXDG_PICTURES_DIR="$HOME/Bilder"\n' >"$t/dirs-config/user-dirs.dirs"
start "desktop entry, user-dirs.dirs" "$t/home/Bilder/Vrin" "$exec_line" \
    XDG_CONFIG_HOME="$t/dirs-config"
: >"$t/not-a-folder"
start "desktop entry, pictures folder unusable" "$t/home" "$exec_line" \
    XDG_PICTURES_DIR="$t/not-a-folder/Pictures"
start "from a terminal" "$t/start" vrin XDG_PICTURES_DIR="$t/pictures"
echo "PASS: desktop folder"
