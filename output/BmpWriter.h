// SPDX-License-Identifier: MIT
// The Windows BMP form of an image, built in memory: a 14-byte file header, a 40-byte
// BITMAPINFOHEADER (positive height, rows bottom-up, one plane, BI_RGB, resolutions 0), a colour
// table at 8 bits per pixel or fewer, and the pixel rows, each padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "base/CarefulFile.h"
#include "raster/PixelBuffer.h"

namespace vrin {

// The bits per pixel the writer accepts: 1, 4, 8, 16 (5-5-5), 24 and 32.
bool IsBmpDepth(int32_t bitsPerPixel);

// Bytes in one stored pixel row, padding included.
uint64_t BmpRowSize(int32_t width, int32_t bitsPerPixel);

// The largest file the format can hold: its header carries the file's size in 32 bits.
constexpr uint64_t MaxBmpFileSize = 0xFFFFFFFFu;

// The size of the file for an image of width x height pixels at `bitsPerPixel`, with the full
// colour table of a depth of 8 bits or fewer: what is known of a file before its image is drawn.
uint64_t BmpFileSize(int32_t width, int32_t height, int32_t bitsPerPixel);

// The whole file for the pixels of `image` (their fourth byte is ignored). 32-bit pixels are
// blue, green, red, 0; 16-bit pixels keep the top five bits of each channel. At 8 bits or fewer
// the colour table holds the image's own colours where they fit, else colours chosen from the
// image for their frequency and their distance from one another, each other pixel stored as the
// nearest of them. Throws VrinError for another depth and OutOfResourcesError for an image too
// large for the format.
std::string BmpBytes(const raster::ConstPixelView& image, int32_t bitsPerPixel);

// The same file handed to `out` as it is made: the headers and the colour table, then one row at
// a time, so that it can go straight into a file without being held whole. The checks and their
// failures are those of BmpBytes, all before the first byte.
void WriteBmp(const raster::ConstPixelView& image, int32_t bitsPerPixel, ByteOutput& out);

// True for the depths without a colour table (16, 24 and 32 bits): for them WriteBmp needs no
// pass over the image before its first byte.
bool IsDirectBmpDepth(int32_t bitsPerPixel);

// Throws what BmpBytes and WriteBmp would throw for `image` at a depth without a colour table
// (an image too large for the format), so that it is known before a file is made.
void CheckDirectBmp(const raster::ConstPixelView& image, int32_t bitsPerPixel);

} // namespace vrin
