# SPDX-License-Identifier: MIT
# The same Windows build for x86-64, for running the Windows tests under a 64-bit-only Wine on
# machines that cannot execute 32-bit code: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(VRIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(VRIN_WINE_LOADER_NAMES wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
