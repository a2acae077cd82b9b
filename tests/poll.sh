# SPDX-License-Identifier: MIT
# Waiting for a condition in the tests' shell scripts: polled, with a deadline, never a fixed
# pause, so a slow machine gets the time it needs and a fast one goes on at once.
#   . tests/poll.sh; wait_until SECONDS COMMAND [ARGS...]
# Runs COMMAND until it succeeds (status 0) or SECONDS have passed (status 1).
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
