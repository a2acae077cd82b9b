#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C++ file of the project is formatted as .clang-format asks; lists the files
# that are not and fails. `clang-format -i FILE` formats one.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(git ls-files -z '*.h' '*.cpp')
# Every C++ source names its licence on its first line.
unlicensed=()
while IFS= read -r -d '' file; do
    if [ "$(head -n 1 "$file")" != "// SPDX-License-Identifier: MIT" ]; then
        unlicensed+=("$file")
    fi
done < <(git ls-files -z '*.h' '*.cpp' '*.c')
if [ ${#unlicensed[@]} -ne 0 ]; then
    echo "check-format: no \"// SPDX-License-Identifier: MIT\" first line:" >&2
    printf '  %s\n' "${unlicensed[@]}" >&2
    exit 1
fi
if [ ${#unformatted[@]} -ne 0 ]; then
    echo "check-format: not formatted as .clang-format asks:" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "check-format: every C++ file is formatted"
