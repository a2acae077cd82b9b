// SPDX-License-Identifier: MIT
#include "ui/TabRing.h"

namespace vrin::ui {

// Walks the ring of stops one by one, at most once round, until one can take the focus.
int32_t NextTabStop(int32_t count, int32_t current, bool forward,
                    const std::function<bool(int32_t stop)>& canTakeFocus) {
    if (count <= 0) {
        return -1;
    }
    const int32_t direction = forward ? 1 : -1;
    // Adding count keeps the remainder from going negative: Shift+Tab from stop 0 of 4 gives (0 -
    // 1 + 4) % 4 = 3.
    int32_t stop = current < 0 || current >= count ? (forward ? 0 : count - 1)
                                                   : (current + direction + count) % count;
    for (int32_t tries = 0; tries < count; ++tries) {
        if (canTakeFocus(stop)) {
            return stop;
        }
        stop = (stop + direction + count) % count;
    }
    return -1;
}

} // namespace vrin::ui
