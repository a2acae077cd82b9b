// SPDX-License-Identifier: MIT
#include "output/BitmapDepth.h"

#include <initializer_list>

namespace vrin {

// Tries the depths in ascending order, so the first that fits is the smallest: 12 gives 16.
int32_t BitmapDepthForScreen(int32_t screenDepth) {
    if (screenDepth <= 0) {
        return NoDisplayBitmapDepth;
    }
    for (const int32_t depth : {1, 4, 8, 16, 24}) {
        if (screenDepth <= depth) {
            return depth;
        }
    }
    return 32;
}

} // namespace vrin
