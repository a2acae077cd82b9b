// SPDX-License-Identifier: MIT
// Off-screen images on 32-bit DIB sections with a GDI surface over them: a white one for Save
// Bitmap and opaque files, and one that starts fully transparent for files with a transparent
// background.
#pragma once

#include <cstddef>

#include "flake/TwinSurface.h"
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

// GDI writes no opacity, so this image draws everything twice: on a DIB that starts white and on
// one that starts black. A pixel that came out the same on both was drawn, and is opaque in that
// colour; one that differs was left alone, and is transparent. GDI here draws nothing blended
// with what is below it (cosmetic and geometric pens, solid brushes, text without smoothing on
// its filled cell), so the test is exact, white and black drawing included.
class TransparentDibCanvas : public ui::ImageCanvas {
  public:
    // Throws OutOfResourcesError where the system cannot make the bitmaps.
    TransparentDibCanvas(int32_t width, int32_t height)
        : white_(width, height, 0xFFFFFFFF), black_(width, height, 0x00000000),
          onWhite_(white_.Dc()), onBlack_(black_.Dc()), surface_(onBlack_, onWhite_) {}

    Surface& DrawingSurface() override { return surface_; }
    int32_t Width() const override { return black_.Width(); }
    int32_t Height() const override { return black_.Height(); }
    // The black DIB's rows, top first, as 0xAARRGGBB pixels: 0xFF and the colour where drawn,
    // 0 elsewhere. Only the colour bytes are compared, so drawing more and asking again gives
    // the right pixels again.
    raster::ConstPixelView Pixels() override {
        const size_t count =
            static_cast<size_t>(black_.Width()) * static_cast<size_t>(black_.Height());
        const uint32_t* white = white_.Bits();
        uint32_t* black = black_.MutableBits();
        for (size_t i = 0; i < count; ++i) {
            const uint32_t colour = black[i] & 0xFFFFFF;
            black[i] = colour == (white[i] & 0xFFFFFF) ? colour | 0xFF000000 : 0;
        }
        return {black, black_.Width(), black_.Height(), static_cast<ptrdiff_t>(black_.Width())};
    }

  private:
    DibSection white_;
    DibSection black_;
    GdiSurface onWhite_; // the surfaces go before the bitmaps, giving the DCs their objects back
    GdiSurface onBlack_;
    TwinSurface surface_;
};

} // namespace vrin
