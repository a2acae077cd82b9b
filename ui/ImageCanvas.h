// SPDX-License-Identifier: MIT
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
    // The threads that drawing on the image may use: 1 draws on the calling thread, 0 on one per
    // core. A backend that draws on one thread only (or small images) may keep to one.
    virtual void SetDrawThreads(unsigned threads) { static_cast<void>(threads); }
    // Makes the image what it was when it was made (white, or transparent), for another draw of
    // the same size without asking the system for new memory; the surface's pen, brush and font
    // stay as the last draw left them. False where the backend cannot: a new image is needed.
    virtual bool Restart() { return false; }
};

} // namespace vrin::ui
