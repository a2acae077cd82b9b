// SPDX-License-Identifier: MIT
// What making a flake's file needs of the platform: off-screen images to draw on, the encoder of
// the PNG files whose pictures have more colours than a palette holds, and the display's colour
// depth that a BMP follows. The windowless vrin-render needs only this; ui::Toolkit, the whole
// platform of the window, extends it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster/PixelBuffer.h"
#include "ui/ImageCanvas.h"

namespace vrin::ui {

// One text entry written into an image file beside its pixels (a PNG text chunk).
struct ImageText {
    std::string key;
    std::string text;
};

class ImageMaker {
  public:
    virtual ~ImageMaker() = default;

    // A white image; throws OutOfResourcesError where it cannot be made.
    virtual std::unique_ptr<ImageCanvas> CreateImage(int32_t width, int32_t height) = 0;
    // An image whose pixels all start fully transparent; its pixel view carries each pixel's
    // opacity in the top byte (0 transparent, 255 opaque; the colour not premultiplied). What is
    // drawn on it is opaque. Throws OutOfResourcesError where it cannot be made.
    virtual std::unique_ptr<ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) = 0;
    // The bytes of a PNG file of exactly the pixels' colours, and their opacity from the top byte
    // when `withAlpha` (opaque otherwise), in whatever colour type the encoder finds best (a
    // palette for few colours, 8-bit RGB or RGBA); each of `texts` as a text chunk. Called from
    // any thread.
    virtual std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                  const std::vector<ImageText>& texts) = 0;
    // Bits per pixel of the display the window is on; 0 where there is no display to follow.
    virtual int32_t DisplayDepth() const = 0;
};

} // namespace vrin::ui
