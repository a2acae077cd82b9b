#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A private print server with one queue for the Windows tests: Wine's spooler hands jobs to CUPS
# through libcups, which a test points at the server with CUPS_SERVER=DIR/cups.sock and
# CUPS_SERVERROOT=DIR/client (tests/print/cups-server.sh); Wine then lists the server's queues as
# its printers and takes the server's default as the default printer.
#
#   print-queue.sh start DIR QUEUE [OWNER_PID]  starts the server in the empty folder DIR with the
#                                               test printer's queue QUEUE as its default
#   print-queue.sh jobs DIR QUEUE               the jobs of QUEUE, oldest first, one a line:
#                                               id,name,state,pages (job-impressions-completed)
#   print-queue.sh finished DIR QUEUE           the same once QUEUE has had a job and none is
#                                               pending or processing; fails after 30 s with the
#                                               jobs and the server's log
#   print-queue.sh document DIR ID              the path of the document the server received for
#                                               job ID
#   print-queue.sh stop DIR                     stops the server and removes DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
servers=$here/../print

die() {
    echo "print-queue: $*" >&2
    exit 1
}

client() { # dir command args...
    local dir=$1
    shift
    CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/client "$@"
}

start() {
    local dir=$1 queue=$2 owner=${3:-}
    bash "$servers/cups-server.sh" start "$dir" $owner
    client "$dir" lpadmin -p "$queue" -E -v "file:$dir/out/$queue" -P "$servers/test-printer.ppd" \
        2>/dev/null
    client "$dir" lpadmin -d "$queue"
}

jobs() {
    local dir=$1 queue=$2 socket uri lines
    command -v ipptool >/dev/null || die "ipptool is not installed (cups-ipp-utils)"
    # ipptool reaches a server on a unix socket through a host name that is the socket's path,
    # percent-encoded.
    socket=$(printf '%s' "$dir/cups.sock" | od -An -tx1 -v | tr -d ' \n' | sed 's/../%&/g')
    uri="ipp://$socket/printers/$queue"
    cat >"$dir/get-jobs.test" <<'TEST'
{
  OPERATION Get-Jobs
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR keyword which-jobs all
  ATTR keyword requested-attributes job-id,job-name,job-state,job-impressions-completed
  STATUS successful-ok
  DISPLAY job-id
  DISPLAY job-name
  DISPLAY job-state
  DISPLAY job-impressions-completed
}
TEST
    lines=$(client "$dir" ipptool -c "$uri" "$dir/get-jobs.test") ||
        die "the server did not list its jobs: $lines"
    tail -n +2 <<<"$lines" | sort -t, -k1,1n
}

finished() {
    local dir=$1 queue=$2 lines i
    for i in $(seq 1 300); do
        lines=$(jobs "$dir" "$queue") || return 1
        if [ -n "$lines" ] &&
            ! grep -Eq ',(pending|pending-held|processing|processing-stopped),' <<<"$lines"; then
            echo "$lines"
            return 0
        fi
        sleep 0.1
    done
    echo "print-queue: the jobs of $queue are not finished after 30 s: [$lines]" >&2
    tail -n 20 "$dir/log/error_log" >&2 2>/dev/null || true
    return 1
}

case "${1:-}" in
start) [ $# -ge 3 ] || die "start needs a folder and a queue"; shift; start "$@" ;;
jobs) [ $# -eq 3 ] || die "jobs needs a folder and a queue"; jobs "$2" "$3" ;;
finished) [ $# -eq 3 ] || die "finished needs a folder and a queue"; finished "$2" "$3" ;;
document) [ $# -eq 3 ] || die "document needs a folder and a job"; printf '%s/spool/d%05d-001\n' "$2" "$3" ;;
stop) [ $# -eq 2 ] || die "stop needs a folder"; bash "$servers/cups-server.sh" stop "$2" ;;
*) die "usage: print-queue.sh start DIR QUEUE [OWNER_PID] | jobs DIR QUEUE | finished DIR QUEUE | document DIR ID | stop DIR" ;;
esac
