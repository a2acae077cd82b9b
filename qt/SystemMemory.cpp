// SPDX-License-Identifier: MIT
#include "qt/SystemMemory.h"

#include <limits>

#include "base/Errors.h"
#include "base/SystemMemory.h"

namespace vrin {

int64_t AvailableMemoryBytes() {
    return AvailableMemory().value_or(std::numeric_limits<int64_t>::max());
}

void CheckImageMemory(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const int64_t available = AvailableMemoryBytes();
    // Subtracting an eighth, not multiplying by seven, cannot overflow at the int64_t maximum: 800
    // available leave 700.
    const int64_t room = available - available / 8;
    // Dividing avoids an overflowing product: room 700, 4 bytes and height 5 allow a width of 35.
    if (bytesPerPixel > 0 && width > room / bytesPerPixel / height) {
        throw OutOfResourcesError();
    }
}

} // namespace vrin
