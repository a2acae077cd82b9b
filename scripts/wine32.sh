#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command where 32-bit Windows programs can run, and passes its exit code on:
#   wine32.sh COMMAND [ARG...]      e.g. wine32.sh wine build/win32/vrin.exe
#   wine32.sh --check               says how 32-bit programs run here; fails, saying why, where
#                                   they cannot
# Where the machine executes 32-bit (i386) code, COMMAND simply runs. Where it does not (the
# hypervisor of these machines turns IA-32 emulation off), COMMAND runs in a user and mount
# namespace of its own with a private binfmt_misc, in which i386 programs start through qemu's
# user-mode emulator (qemu-i386-static, package qemu-user-static, registered with the F flag).
# That needs Linux 6.7 or later (binfmt_misc per user namespace) and user namespaces; nothing is
# registered or mounted outside the namespace, and it ends with COMMAND's last process.
# Inside it every process is preloaded with scripts/wine32-noreplace.c (built here, for i386 and
# an empty twin for x86-64, into a temporary folder removed at the end): without it qemu 7.2's
# MAP_FIXED_NOREPLACE sends 32-bit Wine through some 65,000 failing reservations, about 58 s for
# every start of a 32-bit program instead of about 1 s.
# Exit codes: COMMAND's own; 125 when 32-bit programs cannot run here (the reason on stderr).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=wine32.sh

usage() {
    echo "usage: $name COMMAND [ARG...] | $name --check" >&2
    exit 2
}
[ $# -ge 1 ] || usage
check=false
if [ "$1" = "--check" ]; then
    [ $# -eq 1 ] || usage
    check=true
fi

loader32=/lib/ld-linux.so.2
qemu=/usr/bin/qemu-i386-static
# The ELF header of i386 executables and shared objects, as binfmt_misc matches it (qemu's own).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

cannot() {
    echo "$name: 32-bit programs cannot run on this machine: $*" >&2
    exit 125
}

if [ ! -e "$loader32" ]; then
    cannot "there is no 32-bit C library ($loader32; bash scripts/setup-windows.sh)"
fi
if "$loader32" --version >/dev/null 2>&1; then
    if $check; then
        echo "$name: this machine executes 32-bit code itself"
        exit 0
    fi
    exec "$@"
fi

# The machine refuses i386 code: qemu in a namespace of our own.
[ -x "$qemu" ] || cannot "it refuses i386 code and $qemu is missing (bash scripts/setup-windows.sh)"
command -v unshare >/dev/null 2>&1 || cannot "it refuses i386 code and unshare is missing"
command -v gcc >/dev/null 2>&1 || cannot "it refuses i386 code and gcc, which builds the preload, is missing"

shims=$(mktemp -d "${TMPDIR:-/tmp}/wine32.XXXXXX")
trap 'rm -rf "$shims"' EXIT
# ld.so puts its own library folder name in for $LIB: lib/i386-linux-gnu in the 32-bit
# processes, lib/x86_64-linux-gnu in the 64-bit ones, which get an empty object.
mkdir -p "$shims/lib/i386-linux-gnu" "$shims/lib/x86_64-linux-gnu"
if ! gcc -m32 -O2 -fPIC -shared -nostdlib -o "$shims/lib/i386-linux-gnu/vrin-noreplace.so" \
    "$here/wine32-noreplace.c" 2>"$shims/gcc.log" ||
    ! echo 'int vrinNoreplaceIsFor32BitProcessesOnly;' |
    gcc -x c -O2 -fPIC -shared -nostdlib -o "$shims/lib/x86_64-linux-gnu/vrin-noreplace.so" - \
        2>>"$shims/gcc.log"; then
    cannot "the preload for qemu did not build: $(cat "$shims/gcc.log")"
fi
# Single-quoted: the literal $LIB is for ld.so.
preload="$shims"'/$LIB/vrin-noreplace.so'

# The namespace's first command: its own binfmt_misc with qemu for i386, then COMMAND.
inside='
mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 120
printf "%s" "$1" >/proc/sys/fs/binfmt_misc/register || exit 121
shift
exec "$@"
'
rule=":vrin-i386:M::$magic:$mask:$qemu:F"
# Root keeps every user inside (the namespace maps them all to themselves), so that what drops
# to another user, as the print server's filters do to lp, still can. Anyone else is root there
# and only that.
wait_for_map='
echo ready >"$1"
read -r go <"$2"
[ "$go" = go ] || exit 122
shift 2
exec /bin/sh -c "$0" wine32 "$@"
'
run_inside() {
    if [ "$(id -u)" -ne 0 ]; then
        LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}" \
            unshare --user --map-root-user --mount --propagation private \
            /bin/sh -c "$inside" wine32 "$rule" "$@"
        return
    fi
    local ready=$shims/ready go=$shims/go pid rc
    rm -f "$ready" "$go"
    mkfifo "$ready" "$go"
    LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}" \
        unshare --user --mount --propagation private \
        /bin/sh -c "$wait_for_map" "$inside" "$ready" "$go" "$rule" "$@" &
    pid=$!
    # Written once the child is in its namespace; it starts the work by a new exec, which gives
    # it root's capabilities there.
    read -r _ <"$ready"
    if echo "0 0 4294967295" >"/proc/$pid/uid_map" && echo "0 0 4294967295" >"/proc/$pid/gid_map"; then
        echo go >"$go"
    else
        echo stop >"$go"
    fi
    set +e
    wait "$pid"
    rc=$?
    set -e
    return "$rc"
}

set +e
run_inside "$loader32" --version >"$shims/trial.log" 2>&1
trial=$?
set -e
case $trial in
0) ;;
120) cannot "it refuses i386 code, and a user namespace cannot mount its own binfmt_misc (Linux 6.7 or later)" ;;
121) cannot "it refuses i386 code, and qemu could not be registered in the namespace's binfmt_misc" ;;
122) cannot "it refuses i386 code, and the users could not be mapped into a user namespace" ;;
*) cannot "it refuses i386 code, and neither user namespaces nor qemu run it: $(head -c 400 "$shims/trial.log")" ;;
esac
if $check; then
    echo "$name: this machine refuses 32-bit code; it runs through $qemu in a namespace of its own"
    exit 0
fi

set +e
run_inside "$@"
rc=$?
set -e
exit "$rc"
