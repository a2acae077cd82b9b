# SPDX-License-Identifier: MIT
# Sourced by the scripts of the Windows tests that run inside tests/win32/wine-session.sh:
#   loader=$(wine_loader_for PROGRAM.exe) || exit 2
# prints the session's Wine loader for the program, 64-bit or 32-bit as the program is, or says
# on standard error that there is none and fails.
wine_loader_for() {
    local loader
    case "$(file -b "$1")" in
    *x86-64*) loader=${VRIN_WINE64:-} ;;
    *) loader=${VRIN_WINE32:-} ;;
    esac
    if [ -z "$loader" ]; then
        echo "$(basename "$0"): run inside tests/win32/wine-session.sh with a Wine loader for" \
            "$(file -b "$1")" >&2
        return 1
    fi
    echo "$loader"
}
