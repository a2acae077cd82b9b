// Plain 32-bit images in memory: each pixel 0x00RRGGBB in a uint32_t, rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vrin::raster {

// A read-only view of pixels owned elsewhere; `stride` is the distance between rows in pixels.
struct ConstPixelView {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t stride = 0;

    const uint32_t* Row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

} // namespace vrin::raster
