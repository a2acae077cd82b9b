// SPDX-License-Identifier: MIT
// A picture of few colours as one byte a pixel: the index of each pixel's colour in a palette of
// at most 256. A flake has a colour per tooth, the background and the text, so its images fit;
// a PNG of them is a quarter of the data to compress, and the writer does not search for a
// filter row by row as it does for true colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/PixelBuffer.h"

namespace vrin::raster {

constexpr std::size_t MaxPaletteSize = 256;

// Writes the index of every pixel's colour in `palette` to `indices`, row y of the view at
// `indices + y * indexStride`; the palette lists the colours in the order they first occur, row
// by row. Where `opaque`, every pixel is taken with alpha 0xFF, whatever its top byte holds.
// Returns false, with the palette and the indices of no use, as soon as a colour beyond
// MaxPaletteSize turns up.
bool IndexColors(const ConstPixelView& pixels, bool opaque, uint8_t* indices,
                 std::ptrdiff_t indexStride, std::vector<Pixel>& palette);

} // namespace vrin::raster
