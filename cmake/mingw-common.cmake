# SPDX-License-Identifier: MIT
# Shared part of the mingw-w64 toolchain files: set VRIN_MINGW_TRIPLET and VRIN_WINE_LOADER_NAMES
# first. Builds Windows executables with the posix-threads compilers, links the C++ and GCC
# run-time libraries statically (the programs need no DLL beyond Windows' own), and runs them
# under Wine wherever CMake or CTest starts one (test discovery, ctest).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VRIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VRIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VRIN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VRIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib from libz-mingw-w64-dev, linked in as well.
set(ZLIB_USE_STATIC_LIBS ON)

find_program(VRIN_WINE NAMES ${VRIN_WINE_LOADER_NAMES} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VRIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VRIN_WINE})
endif()
# Test executables are listed at test time, not at build time: Wine runs them inside the test
# session (tests/win32/wine-session.sh), which owns the Wine prefix and the display.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
