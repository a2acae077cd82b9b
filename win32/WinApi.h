// SPDX-License-Identifier: MIT
// The Windows API for the backend's own sources, without the macros that clash with the
// program's names: the surface's TextOut is a member and the file layer's ReplaceFile a function
// of the program, never the A/W macros of <windows.h>.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef TextOut
#undef ReplaceFile
