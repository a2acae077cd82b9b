// An off-screen image of a fixed size with a drawing surface over it, text included; what Save
// Bitmap draws on. The backend draws text the platform's way; lines and rectangles follow the
// same pixel rules as everywhere.
#pragma once

#include <cstdint>

#include "flake/Surface.h"
#include "raster/PixelBuffer.h"

namespace vrin::ui {

class ImageCanvas {
  public:
    virtual ~ImageCanvas() = default;

    virtual Surface& DrawingSurface() = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The pixels with everything drawn so far, valid until the next drawing operation. The top
    // byte of each pixel is its opacity on an image made transparent, and is not read otherwise.
    virtual raster::ConstPixelView Pixels() = 0;
};

} // namespace vrin::ui
