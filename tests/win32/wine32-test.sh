#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/wine32.sh, where it says that 32-bit programs run here: an i386 program runs under it,
# COMMAND's exit code comes back, and while and after it runs nothing is registered or mounted
# outside, nor is its temporary folder left behind. Skipped (exit 77) where 32-bit programs
# cannot run, saying why.
set -uo pipefail
wine32=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine32.sh

if ! how=$(bash "$wine32" --check 2>&1); then
    echo "SKIPPED: $how"
    exit 77
fi
echo "$how"

failures=0
ok() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/wine32-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TMPDIR=$tmp/tmp
mkdir "$TMPDIR"

# What is registered with binfmt_misc and mounted, as this test's own namespace sees it.
outside() {
    ls /proc/sys/fs/binfmt_misc 2>/dev/null | tr '\n' ' '
    grep -c binfmt_misc /proc/self/mountinfo
}
before=$(outside)

version=$(bash "$wine32" /lib/ld-linux.so.2 --version 2>&1 | head -1)
case "$version" in
ld.so*) ok "an i386 program runs: $version" ;;
*) fail "the i386 loader did not run: $version" ;;
esac

for code in 0 1 7 125; do
    bash "$wine32" sh -c "exit $code"
    rc=$?
    [ "$rc" -eq "$code" ] && ok "exit code $code comes back" || fail "exit code $code came back as $rc"
done

# While a command runs inside: the namespace has its registration, outside has none.
mkfifo "$tmp/inside" "$tmp/done"
bash "$wine32" sh -c 'ls /proc/sys/fs/binfmt_misc >"$1"; read -r _ <"$2"' wine32-test \
    "$tmp/inside" "$tmp/done" &
pid=$!
inside=$(cat "$tmp/inside")
during=$(outside)
echo done >"$tmp/done"
wait "$pid"
case "$how" in
*itself*) ;; # natively: no emulator to register
*)
    case " $(echo $inside) " in
    *" vrin-i386 "*) ok "the namespace has its own registration" ;;
    *) fail "no registration inside: [$inside]" ;;
    esac
    ;;
esac
[ "$during" == "$before" ] && ok "nothing registered or mounted outside while it runs" ||
    fail "outside changed while it ran: [$before] -> [$during]"
after=$(outside)
[ "$after" == "$before" ] && ok "nothing registered or mounted outside afterwards" ||
    fail "outside changed: [$before] -> [$after]"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] && ok "its temporary folders are gone" || fail "left behind in TMPDIR: $left"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
