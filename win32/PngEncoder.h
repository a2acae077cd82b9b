// SPDX-License-Identifier: MIT
// PNG files through the Windows Imaging Component (windowscodecs.dll, part of Windows): WIC's
// PNG encoder compresses the pixels, and the program's text chunks go into the bytes it made.
#pragma once

#include <string>
#include <vector>

#include "raster/PixelBuffer.h"
#include "ui/Toolkit.h"

namespace vrin {

// The bytes of a PNG file of exactly the pixels' colours: 8-bit RGBA with the opacity from each
// pixel's top byte when `withAlpha`, opaque 8-bit RGB otherwise; each of `texts` as a tEXt chunk
// right after the header. Initialises COM on the calling thread for the call where it is not
// yet. Throws OutOfResourcesError where memory runs out, VrinError naming the step for any
// other failure; never returns a partial file.
std::string PngBytes(const raster::ConstPixelView& pixels, bool withAlpha,
                     const std::vector<ui::ImageText>& texts);

// `png` with each of `texts` as a tEXt chunk (with its CRC) inserted after the IHDR chunk.
// Throws VrinError where `png` does not start with a PNG signature and an IHDR chunk, or where
// a key is not 1 to 79 characters or a key or text holds a NUL character.
std::string WithTextChunks(const std::string& png, const std::vector<ui::ImageText>& texts);

} // namespace vrin
