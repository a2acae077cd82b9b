#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package on a machine that has nothing of the build machine: a minimal Debian bookworm made
# by debootstrap, vrin installed there by apt-get with its dependencies from Debian's archive,
# vrin-render run there without a display, its files read by an independent reader here, and
# vrin started there from its desktop entry's command line on an X server of this machine until
# its window appears.
#   bare-system.sh FOLDER_WITH_THE_DEBS
# Exits 77, having said why, where it cannot run: not root (debootstrap and chroot need it), no
# debootstrap, or Debian's archive out of reach.
set -euo pipefail
debs=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
mirror=http://deb.debian.org/debian

skip() {
    echo "bare-system: SKIPPED: $*"
    exit 77
}
fail() {
    echo "bare-system: FAILED: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
deb=$(ls "$debs"/vrin_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no vrin_*.deb in $debs"
# The archive, asked once before the long part; a short timeout, as the answer is small.
if ! getent hosts deb.debian.org >/dev/null 2>&1 ||
    ! perl -MIO::Socket::INET -e 'exit(IO::Socket::INET->new(PeerAddr => "deb.debian.org:80",
        Timeout => 20) ? 0 : 1)'; then
    skip "Debian's archive ($mirror) cannot be reached"
fi

work=$(mktemp -d /var/tmp/vrin-bare-system.XXXXXX)
root=$work/root
proc_mounted=false
xvfb_pid=
program_pid=
cleanup() {
    set +e
    if [ -n "$program_pid" ]; then
        kill -- "-$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if $proc_mounted; then
        umount "$root/proc" 2>/dev/null || umount -l "$root/proc" 2>/dev/null
    fi
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "bare-system: debootstrap bookworm (minbase)"
if ! debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    # A download that broke off is the archive out of reach, not a fault of the package.
    if grep -Eq 'Failed getting release file|Couldn.t download|Failure trying to run|Temporary failure' \
        "$work/debootstrap.log" && ! grep -q 'Base system installed' "$work/debootstrap.log"; then
        skip "debootstrap could not fetch bookworm from $mirror"
    fi
    fail "debootstrap failed"
fi
# The updates too, like every installed bookworm: the build machine's libraries come from there.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
if mount -t proc proc "$root/proc" 2>/dev/null; then
    proc_mounted=true
fi

in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}

mkdir -p "$root/tmp/debs"
cp "$deb" "$root/tmp/debs/"
echo "bare-system: apt-get install ./$(basename "$deb")"
in_root apt-get update >"$work/apt.log" 2>&1 || {
    tail -n 20 "$work/apt.log" >&2
    skip "apt-get update cannot reach the archive"
}
# Without recommended packages: what vrin depends on must be enough.
if ! in_root sh -c "cd /tmp/debs && apt-get install -y --no-install-recommends \
    ./$(basename "$deb")" >>"$work/apt.log" 2>&1; then
    tail -n 30 "$work/apt.log" >&2
    fail "apt-get install ./$(basename "$deb") failed"
fi
in_root dpkg-query -W -f='${Status}\n' vrin | grep -qx 'install ok installed' ||
    fail "vrin is not installed"
# The window and the batch renderer without the print module's libraries.
if in_root dpkg-query -W -f='${Status}\n' libcups2 2>/dev/null | grep -q 'ok installed'; then
    fail "installing vrin brought libcups2, which only the print module needs"
fi

echo "bare-system: vrin-render --count 3 --seed 1 -o 'f{n}.png'"
mkdir -p "$root/tmp/out"
in_root sh -c "cd /tmp/out && vrin-render --count 3 --seed 1 -o 'f{n}.png'" \
    >"$work/render.log" 2>&1 || {
    cat "$work/render.log" >&2
    fail "vrin-render failed in the bare system"
}
for n in 1 2 3; do
    file=$root/tmp/out/f$n.png
    [ -f "$file" ] || fail "vrin-render made no f$n.png; made: $(ls "$root/tmp/out")"
    # ImageMagick's own PNG decoder, no part of Qt.
    format=$(identify -format '%m %w %h' "$file" 2>"$work/identify.log") || {
        cat "$work/identify.log" >&2
        fail "f$n.png does not read"
    }
    read -r kind width height <<<"$format"
    [ "$kind" = PNG ] && [ "$width" -gt 0 ] && [ "$height" -gt 0 ] ||
        fail "f$n.png reads as '$format'"
done
cmp -s "$root/tmp/out/f1.png" "$root/tmp/out/f2.png" && fail "f1.png and f2.png are the same flake"

echo "bare-system: vrin from its desktop entry, on an X server"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vrin.desktop")
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
# shellcheck source=../xvfb-server.sh
source "$here/../xvfb-server.sh"
# shellcheck source=../poll.sh
source "$here/../poll.sh"
start_xvfb "$work" 1024x768x24 || fail "no Xvfb"
# The program reaches the server through its abstract socket, which a chroot shares.
setsid chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    sh -c "$exec_line" >"$work/vrin.log" 2>&1 &
program_pid=$!
vrin_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"Vrin"'; }
shown_or_ended() { vrin_shown || ! kill -0 "$program_pid" 2>/dev/null; }
wait_until 120 shown_or_ended
if ! vrin_shown; then
    cat "$work/vrin.log" >&2
    fail "no window \"Vrin\" appeared from '$exec_line'"
fi
# Without a pictures folder of its own, the desktop entry's program works in ~/Vrin.
[ -f "$root/root/Vrin/VrinF.ini" ] ||
    fail "the program started from the desktop entry wrote no ~/Vrin/VrinF.ini"
echo "bare-system: vrin installs and runs on a bare bookworm"
