#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A private CUPS server for the printing tests: its own configuration, spool, cache, state, logs
# and a unix socket, all in one folder; never the machine's own configuration or printers.
#
#   cups-server.sh start DIR [OWNER_PID]  starts cupsd on DIR/cups.sock and waits until it answers.
#                                         When OWNER_PID is given, a watchdog stops the server and
#                                         removes DIR as soon as that process is gone.
#   cups-server.sh stop DIR               stops the server and removes DIR.
#   cups-server.sh run COMMAND [ARG...]   starts a server in a fresh folder, runs COMMAND with
#                                         CUPS_SERVER and CUPS_SERVERROOT pointing at it, then stops
#                                         the server and removes the folder; exits with COMMAND's code.
#
# Clients reach the server through CUPS_SERVER=DIR/cups.sock and CUPS_SERVERROOT=DIR/client (an
# empty client configuration, so no client.conf or lpoptions of the machine is read).
# Queues print to files under DIR/out (FileDevice is on); job files are kept in DIR/spool.
set -euo pipefail

die() {
    echo "cups-server: $*" >&2
    exit 1
}

write_config() {
    local dir=$1 accounts
    if [ "$(id -u)" -eq 0 ]; then
        # Filters and backends run as lp; administration is for root.
        accounts=$'User lp\nGroup lp\nSystemGroup root'
    else
        accounts="User $(id -un)"$'\n'"SystemGroup $(id -gn)"
    fi
    mkdir -p "$dir"/{conf/ppd,conf/ssl,client,spool/tmp,cache,state,log,out}
    # The filters run as lp: they must reach the spool and the output folder.
    chmod 755 "$dir" "$dir"/conf "$dir"/client "$dir"/cache "$dir"/state "$dir"/log
    chmod 1777 "$dir"/out
    cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel info
AccessLogLevel all
MaxLogSize 0
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
ErrorPolicy abort-job
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
# A queue with this policy refuses every job at the server: no user may submit one.
<Policy refuse-jobs>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    AuthType Default
    Require user no-such-user
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/conf/ssl
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
$accounts
LogFilePerm 0644
CONF
}

start() {
    local dir=$1 owner=${2:-}
    [ -d "$dir" ] || die "no folder $dir"
    local socket=$dir/cups.sock
    [ ${#socket} -lt 100 ] || die "socket path too long: $socket"
    command -v cupsd >/dev/null || command -v /usr/sbin/cupsd >/dev/null || die "cupsd is not installed"
    local cupsd
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    write_config "$dir"
    # Foreground mode keeps cupsd a child we can stop by its process id.
    setsid "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    local i
    for i in $(seq 1 200); do
        if [ -S "$socket" ] && CUPS_SERVER=$socket CUPS_SERVERROOT=$dir/client lpstat -r >/dev/null 2>&1; then
            break
        fi
        if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
            cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
            die "cupsd ended at start-up"
        fi
        sleep 0.1
    done
    [ -S "$socket" ] || die "cupsd did not open $socket"
    if [ -n "$owner" ]; then
        # Stops the server even when the owner ends without calling stop (a crash, a timeout).
        setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -d "$2" ]; do sleep 1; done
                        exec bash "$3" stop "$2"' watchdog "$owner" "$dir" "$0" \
            </dev/null >/dev/null 2>&1 &
    fi
}

stop() {
    local dir=$1
    [ -d "$dir" ] || return 0
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid=$(cat "$dir/cupsd.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            local i
            for i in $(seq 1 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null || true
        fi
    fi
    # A test may have mounted a small disk inside; unmount whatever is left there.
    local mounted
    mounted=$(awk -v d="$dir/" 'index($2, d) == 1 { print $2 }' /proc/mounts 2>/dev/null || true)
    if [ -n "$mounted" ]; then
        echo "$mounted" | sort -r | while read -r m; do umount -l "$m" 2>/dev/null || true; done
    fi
    rm -rf "$dir"
}

run() {
    [ $# -gt 0 ] || die "run needs a command"
    local dir
    dir=$(mktemp -d "${TMPDIR:-/tmp}/vrin-cups.XXXXXX")
    trap 'stop "$dir"' EXIT
    start "$dir"
    local rc=0
    CUPS_SERVER=$dir/cups.sock CUPS_SERVERROOT=$dir/client VRIN_CUPS_DIR=$dir \
        env -u PRINTER -u LPDEST "$@" || rc=$?
    exit $rc
}

case "${1:-}" in
start) shift; [ $# -ge 1 ] || die "start needs a folder"; start "$@" ;;
stop) shift; [ $# -ge 1 ] || die "stop needs a folder"; stop "$1" ;;
run) shift; run "$@" ;;
*) die "usage: cups-server.sh start DIR [OWNER_PID] | stop DIR | run COMMAND [ARG...]" ;;
esac
