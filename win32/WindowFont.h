// SPDX-License-Identifier: MIT
// The window's face: "ＭＳ Ｐゴシック" where it is installed, else IPA P Gothic (the face the
// Linux build falls back to), else the font mapper's choice of a proportional sans-serif face.
#pragma once

#include <string>

#include "win32/WinApi.h"

namespace vrin {

// The first of the faces above that the system has; empty where it has none of them.
const std::wstring& WindowFace();

// A font of the window's face whose characters are `height` pixels high (internal leading
// excluded), in the Shift-JIS character set where the face has it. The caller owns it.
HFONT CreateWindowFont(int height);

} // namespace vrin
