// SPDX-License-Identifier: MIT
// Save Bitmap: the current flake drawn afresh, keeping the arm profile, on an off-screen image of
// the chosen BitMap Size, written as the next free numbered BMP file in the current folder.
#pragma once

#include <cstdint>
#include <string>

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/Geometry.h"
#include "ui/ImageMaker.h"

namespace vrin {

// The width and height of the chosen BitMap Size; throws ListIndexError where none is chosen.
ui::Size ChosenBitmapSize(const FlakeSettings& settings);

// Draws and writes the file at the display's depth; returns its name. Throws on failure
// (ListIndexError where no size is chosen, OutOfResourcesError, FileCreateError,
// StreamWriteError), leaving no partial file; an existing file is never overwritten.
std::string SaveFlakeBitmap(ui::ImageMaker& images, const FlakeSettings& settings,
                            ArmProfile& profile);

// The same at a given depth (1, 4, 8, 16, 24 or 32 bits per pixel).
std::string SaveFlakeBitmapAtDepth(ui::ImageMaker& images, const FlakeSettings& settings,
                                   ArmProfile& profile, int32_t bitsPerPixel);

} // namespace vrin
