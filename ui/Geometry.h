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

// The layout is in pixels of a display of LayoutDpi dots per inch. On a display of `dpi` dots per
// inch a layout position or length v is v * dpi / LayoutDpi device pixels, rounded to the
// nearest, halves up; a rectangle's edges are scaled, not its size, so that rectangles that touch
// in the layout touch on the display too. ScaleFromDpi is the way back, to the nearest layout
// pixel. A dpi of 0 or less counts as LayoutDpi.
constexpr int32_t LayoutDpi = 96;

constexpr int32_t ScaleToDpi(int32_t v, int32_t dpi) {
    if (dpi <= 0) {
        return v;
    }
    const int64_t twice = 2 * int64_t{v} * dpi + LayoutDpi;
    const int64_t den = 2 * int64_t{LayoutDpi};
    return static_cast<int32_t>(twice >= 0 ? twice / den : -((-twice + den - 1) / den));
}

constexpr int32_t ScaleFromDpi(int32_t device, int32_t dpi) {
    if (dpi <= 0) {
        return device;
    }
    const int64_t twice = 2 * int64_t{device} * LayoutDpi + dpi;
    const int64_t den = 2 * int64_t{dpi};
    return static_cast<int32_t>(twice >= 0 ? twice / den : -((-twice + den - 1) / den));
}

constexpr Rect ScaleToDpi(const Rect& r, int32_t dpi) {
    const int32_t left = ScaleToDpi(r.left, dpi), top = ScaleToDpi(r.top, dpi);
    return {left, top, ScaleToDpi(r.left + r.width, dpi) - left,
            ScaleToDpi(r.top + r.height, dpi) - top};
}

constexpr Rect ScaleFromDpi(const Rect& r, int32_t dpi) {
    const int32_t left = ScaleFromDpi(r.left, dpi), top = ScaleFromDpi(r.top, dpi);
    return {left, top, ScaleFromDpi(r.left + r.width, dpi) - left,
            ScaleFromDpi(r.top + r.height, dpi) - top};
}

constexpr Size ScaleToDpi(const Size& s, int32_t dpi) {
    return {ScaleToDpi(s.width, dpi), ScaleToDpi(s.height, dpi)};
}

constexpr Size ScaleFromDpi(const Size& s, int32_t dpi) {
    return {ScaleFromDpi(s.width, dpi), ScaleFromDpi(s.height, dpi)};
}

} // namespace vrin::ui
