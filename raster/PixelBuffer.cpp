// SPDX-License-Identifier: MIT
#include "raster/PixelBuffer.h"

#include <limits>
#include <new>

#include "base/Errors.h"

namespace vrin::raster {

// Allocates the pixels first and sets the two sides last, so non-zero sides always have storage
// behind them; each failure to get it comes out as OutOfResourcesError.
PixelBuffer::PixelBuffer(int32_t width, int32_t height, Pixel fill) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Dividing the limits avoids an overflow in count * sizeof(Pixel); ptrdiff_t bounds offsets
    // between rows.
    if (count > std::numeric_limits<size_t>::max() / sizeof(Pixel) ||
        count > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / sizeof(Pixel)) {
        throw OutOfResourcesError();
    }
    try {
        pixels_.assign(static_cast<size_t>(count), fill);
    } catch (const std::bad_alloc&) {
        throw OutOfResourcesError();
    } catch (const std::length_error&) {
        throw OutOfResourcesError();
    }
    width_ = width;
    height_ = height;
}

} // namespace vrin::raster
