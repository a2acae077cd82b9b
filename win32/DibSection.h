// SPDX-License-Identifier: MIT
// A memory bitmap of 32 bits per pixel (a top-down DIB section) selected into its own memory
// device context, so that GDI draws into pixels the program can read directly.
#pragma once

#include <cstdint>

#include "win32/GdiSurface.h"

namespace vrin {

class DibSection {
  public:
    // A bitmap of width x height pixels, every one `fill` (white unless given); throws
    // OutOfResourcesError where the system cannot make it (also for sizes of 0 or below, or too
    // large).
    DibSection(int32_t width, int32_t height, uint32_t fill = 0xFFFFFFFF);
    ~DibSection();
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    DeviceContext Dc() const { return dc_; }
    // The colour at (x, y), 0x00BBGGRR, once GDI has finished what it was asked to draw;
    // std::out_of_range outside the bitmap.
    ColorRef Pixel(int32_t x, int32_t y) const;
    // The rows, top first, each Width() pixels of 0x00RRGGBB (bytes blue, green, red, unused).
    const uint32_t* Bits() const;
    // The same rows, to change.
    uint32_t* MutableBits();

  private:
    int32_t width_;
    int32_t height_;
    DeviceContext dc_ = nullptr;
    GdiObject bitmap_;
    void* original_ = nullptr;
    uint32_t* bits_ = nullptr;
};

} // namespace vrin
