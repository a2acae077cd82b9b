// SPDX-License-Identifier: MIT
// An off-screen image of the fake backend: its surface records the drawing, and its pixels stay
// as they were made (white, or fully transparent), which is all a file written from it needs to
// be whole and of its size.
#pragma once

#include <cstdint>

#include "RecordingSurface.h"
#include "raster/PixelBuffer.h"
#include "ui/ImageCanvas.h"

namespace vrin::test {

class FakeCanvas : public ui::ImageCanvas {
  public:
    FakeCanvas(int32_t width, int32_t height, raster::Pixel fill) : pixels_(width, height, fill) {}

    Surface& DrawingSurface() override { return surface; }
    int32_t Width() const override { return pixels_.Width(); }
    int32_t Height() const override { return pixels_.Height(); }
    raster::ConstPixelView Pixels() override { return pixels_.View(); }

    RecordingSurface surface{0xFFFFFF};

  private:
    raster::PixelBuffer pixels_;
};

} // namespace vrin::test
