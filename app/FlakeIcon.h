// SPDX-License-Identifier: MIT
// The program's icon: a flake drawn by the program's own renderer from a fixed seed, so it is the
// same in every run, on every platform and in the installed picture.
#pragma once

#include <cstdint>

#include "flake/Surface.h"

namespace vrin {

constexpr int32_t IconSize = 48;

// Draws the icon, `size` x `size` pixels, on `surface`.
void DrawFlakeIcon(Surface& surface, int32_t size = IconSize);

} // namespace vrin
