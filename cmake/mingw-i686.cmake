# SPDX-License-Identifier: MIT
# The native 32-bit Windows build: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ...
set(VRIN_MINGW_TRIPLET i686-w64-mingw32)
set(VRIN_WINE_LOADER_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Doubles are computed in SSE2 registers, as on x86-64, not in the x87 unit's extended
# precision: the same profile and the same pixels on every build. Windows calls back with
# stacks aligned to 4 bytes only, so functions that need more realign their own.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
