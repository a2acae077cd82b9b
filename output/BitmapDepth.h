// SPDX-License-Identifier: MIT
// The bits per pixel of a saved bitmap: those of the display at the moment of saving, as a
// device-compatible bitmap has them, or 24 where there is no display to follow.
#pragma once

#include <cstdint>

namespace vrin {

// The bits per pixel used when there is no display depth to follow.
constexpr int32_t NoDisplayBitmapDepth = 24;

// The BMP depth for a display of `screenDepth` bits: the smallest of 1, 4, 8, 16, 24 and 32 that
// holds it (a 15-bit display is 5-5-5, as 16-bit BMP pixels are; a 30-bit one gets 32). Zero or
// less means no display.
int32_t BitmapDepthForScreen(int32_t screenDepth);

} // namespace vrin
