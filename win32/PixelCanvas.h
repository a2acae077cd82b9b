// SPDX-License-Identifier: MIT
// Off-screen images of plain 32-bit pixels drawn by our rasteriser and GDI's text
// (win32/PixelSurface.h): a white one for Save Bitmap, Copy Image and opaque files, and one
// that starts fully transparent for files with a transparent background.
#pragma once

#include <cstdint>

#include "raster/PixelBuffer.h"
#include "raster/Raster.h"
#include "ui/ImageCanvas.h"
#include "win32/PixelSurface.h"

namespace vrin {

class PixelCanvas : public ui::ImageCanvas {
  public:
    enum class Start { White, Transparent };

    // Throws OutOfResourcesError where the pixels cannot be had.
    PixelCanvas(int32_t width, int32_t height, Start start = Start::White)
        : fill_(start == Start::White ? raster::PixelOf(255, 255, 255) : raster::Pixel{0}),
          pixels_(width, height, fill_) {
        surface_.SetView(pixels_.View());
    }

    Surface& DrawingSurface() override { return surface_; }
    int32_t Width() const override { return pixels_.Width(); }
    int32_t Height() const override { return pixels_.Height(); }
    // The rows, top first, as 0xAARRGGBB pixels: opacity 0xFF where drawn (and everywhere on a
    // white image), 0 elsewhere on a transparent one.
    raster::ConstPixelView Pixels() override {
        surface_.Finish();
        return pixels_.View();
    }
    void SetDrawThreads(unsigned threads) override { surface_.SetDrawThreads(threads); }
    bool Restart() override {
        surface_.Finish();
        raster::Fill(pixels_.View(), fill_);
        return true;
    }

  private:
    raster::Pixel fill_;
    raster::PixelBuffer pixels_;
    PixelSurface surface_;
};

} // namespace vrin
