// SPDX-License-Identifier: MIT
// PNG files of pictures of few colours, written by the program itself: an 8-bit palette image
// (the colours in the order they first occur, their opacity in a transparency chunk where the
// picture has one), rows without filters, compressed by RowDeflate, and text chunks. A flake has
// a colour per tooth, the background and the text, so its images always fit. The encoder keeps
// its memory (the palette rows, the compressed data) for the next picture, so that a series of
// images of one size asks for none after the first; one encoder serves one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/RowDeflate.h"
#include "raster/PixelBuffer.h"
#include "ui/ImageMaker.h"

namespace vrin {

class PalettePng {
  public:
    // Sets `out` to the bytes of a PNG file of exactly the pixels' colours, with their opacity
    // from the top byte where `withAlpha` (opaque otherwise), and each of `texts` as a text
    // chunk (a key of 1 to 79 Latin-1 characters, a text without NUL). Returns false, `out`
    // left as it was, where the pixels have more than 256 colours or the memory for the palette
    // rows cannot be had. Throws VrinError for a key or text a text chunk cannot hold.
    bool Encode(const raster::ConstPixelView& pixels, bool withAlpha,
                const std::vector<ui::ImageText>& texts, std::string& out);

  private:
    std::vector<uint8_t> rows_;
    std::vector<raster::Pixel> palette_;
    std::string compressed_;
    RowDeflate deflate_;
};

} // namespace vrin
