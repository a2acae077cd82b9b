// SPDX-License-Identifier: MIT
// Positions and sizes of controls, in pixels of the form's layout.
#pragma once

#include <cstdint>

namespace vrin::ui {

// A rectangle relative to the parent control: left and top edge, width and height.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const Size& a, const Size& b) {
        return a.width == b.width && a.height == b.height;
    }
};

} // namespace vrin::ui
