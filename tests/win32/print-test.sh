#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The printing code through Wine's spooler to a private CUPS server, inside one Wine session
# (tests/win32/wine-session.sh):
#   print-test.sh SPOOLER-TESTS.EXE
# Starts the server with one queue as the default printer, runs the spooler tests against it,
# then checks what the server received: only the job printed after the cancelled ones, complete,
# one page, landscape.
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: print-test.sh SPOOLER-TESTS.EXE" >&2
    exit 2
fi
tests=$1
# shellcheck source=tests/win32/wine-loader.sh
. "$(dirname "$0")/wine-loader.sh"
loader=$(wine_loader_for "$tests") || exit
queues=$(dirname "$0")/print-queue.sh
dir=$(mktemp -d "${TMPDIR:-/tmp}/vrin-spool.XXXXXX")
trap 'bash "$queues" stop "$dir"' EXIT
bash "$queues" start "$dir" VrinSpool $$ || exit 1

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/client "$loader" "$tests" || fail "the spooler tests failed"

jobs=$(bash "$queues" finished "$dir" VrinSpool)
echo "the server's jobs (id,name,state,pages):"
echo "${jobs:-none}"
if [ "$(cut -d, -f2- <<<"$jobs")" == "printed after the cancels,completed,1" ]; then
    echo "ok: only the job printed reached the server, complete, one page"
    document=$(bash "$queues" document "$dir" "$(cut -d, -f1 <<<"$jobs")")
    if grep -q '^%%Orientation: Landscape' "$document"; then
        echo "ok: its page is landscape"
    else
        fail "the job's page is not landscape: $(grep -m1 '^%%Orientation' "$document")"
    fi
else
    fail "the server should hold only the job printed, complete, one page"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
