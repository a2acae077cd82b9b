// Save Bitmap: the current flake drawn afresh, keeping the arm profile, on an off-screen image of
// the chosen BitMap Size, written as the next free numbered BMP file in the current folder.
#pragma once

#include <string>

#include "ArmProfile.h"
#include "FlakeSettings.h"

namespace vrin {

// Draws and writes the file; returns its name. Throws on failure, leaving no partial file.
std::string SaveFlakeBitmap(const FlakeSettings& settings, ArmProfile& profile);

} // namespace vrin
