// SPDX-License-Identifier: MIT
// Draws one complete flake on a drawing surface: the background, six arms of Comb teeth each,
// and, when Information is "On", a block of text beside the flake. The settings are read at the
// moment of the call.
#pragma once

#include <cstdint>
#include <optional>

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "flake/Surface.h"

namespace vrin {

// The mode that keeps the current arm profile; every other mode generates a new one first.
constexpr int32_t KeepProfileMode = 3;

// The background colour of a "BG Color" item; nothing where no item is chosen.
std::optional<ColorRef> BackgroundColor(int32_t itemIndex);

// The colour of a tooth for Color depth c and one draw r, 0 <= r < c: blue 0xFF, green 0xEE and
// a red component of 255 - c + r. Computed without signed overflow for any c.
constexpr ColorRef ToothColor(int32_t c, int32_t r) {
    return 0xFFEE00u + 255u - static_cast<ColorRef>(c) + static_cast<ColorRef>(r);
}

// How a draw treats the surface beyond the flake itself.
struct FlakeOptions {
    // False leaves the background out, so that what was on the surface (a transparent image)
    // shows between the teeth and behind the text: no fill of the whole surface, and the text's
    // character cells are not filled either (the brush is ClearBrush). The pen and pen width are
    // set as in every draw.
    bool background = true;
};

void DrawFlake(Surface& surface, int32_t W, int32_t H, int32_t mode, const FlakeSettings& settings,
               ArmProfile& profile);
void DrawFlake(Surface& surface, int32_t W, int32_t H, int32_t mode, const FlakeSettings& settings,
               ArmProfile& profile, const FlakeOptions& options);

} // namespace vrin
