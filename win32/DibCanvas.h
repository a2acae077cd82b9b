// An off-screen image for Save Bitmap: a white 32-bit DIB section with a GDI surface over it.
#pragma once

#include "ui/ImageCanvas.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"

namespace vrin {

class DibCanvas : public ui::ImageCanvas {
  public:
    // Throws OutOfResourcesError where the system cannot make the bitmap.
    DibCanvas(int32_t width, int32_t height) : dib_(width, height), surface_(dib_.Dc()) {}

    Surface& DrawingSurface() override { return surface_; }
    int32_t Width() const override { return dib_.Width(); }
    int32_t Height() const override { return dib_.Height(); }
    // The DIB's rows, top first, as 0x00RRGGBB pixels.
    raster::ConstPixelView Pixels() override {
        return {dib_.Bits(), dib_.Width(), dib_.Height(), static_cast<ptrdiff_t>(dib_.Width())};
    }

  private:
    DibSection dib_;
    GdiSurface surface_; // goes before the bitmap, giving the DC its own objects back
};

} // namespace vrin
