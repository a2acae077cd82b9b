# SPDX-License-Identifier: MIT
# The Windows build's targets, included from the top-level CMakeLists.txt when targeting Windows.
if(VRIN_SANITIZE OR VRIN_FUZZ)
  message(FATAL_ERROR "VRIN_SANITIZE and VRIN_FUZZ are for the Linux build only")
endif()

# The resource compiler (windres) for the version resource, the icon and the manifest.
enable_language(RC)
add_subdirectory(win32)
# The draw timing of bench/windows-draw.sh, beside the Linux build's.
add_subdirectory(bench)

include(CTest)
if(BUILD_TESTING)
  # GoogleTest from Debian's sources (package googletest), built with the cross compiler.
  set(VRIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VRIN_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  add_subdirectory(tests/flake)
  add_subdirectory(tests/ui)
  add_subdirectory(tests/support/fake ${PROJECT_BINARY_DIR}/tests/support/fake)
  add_subdirectory(tests/app)
  add_subdirectory(tests/win32)
endif()
