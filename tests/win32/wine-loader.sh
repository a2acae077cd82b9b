# SPDX-License-Identifier: MIT
# Sourced by the scripts of the Windows tests that run inside tests/win32/wine-session.sh:
#   loader=$(wine_loader_for PROGRAM.exe) || exit
# prints the session's Wine loader for the program, 64-bit or 32-bit as the program is. Where the
# session has no loader for it (a 32-bit build on a machine that runs no 32-bit programs) it says
# so and returns 77, which the tests pass on as skipped; outside a session it returns 2.
wine_loader_for() {
    local loader
    if [ -z "${VRIN_WINE64:-}${VRIN_WINE32:-}" ]; then
        echo "$(basename "$0"): run inside tests/win32/wine-session.sh, which gives the loaders" >&2
        return 2
    fi
    case "$(file -b "$1")" in
    *x86-64*) loader=${VRIN_WINE64:-} ;;
    *) loader=${VRIN_WINE32:-} ;;
    esac
    if [ -z "$loader" ]; then
        echo "$(basename "$0"): SKIPPED: this session runs no $(file -b "$1" | cut -d, -f1)" \
            "(32-bit programs: scripts/wine32.sh)" >&2
        return 77
    fi
    echo "$loader"
}
