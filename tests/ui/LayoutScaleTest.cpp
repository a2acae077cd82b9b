// SPDX-License-Identifier: MIT
// The layout's pixels on displays of other scales (ui/Geometry.h): lengths rounded to the
// nearest, rectangles that touch still touching, and the way back.
#include <gtest/gtest.h>

#include "ui/Geometry.h"

namespace vrin::ui {
namespace {

TEST(LayoutScale, PositionsGoToTheNearestDevicePixelHalvesUp) {
    struct Case {
        int32_t v, dpi, device;
    };
    const Case cases[] = {{0, 192, 0}, {10, 192, 20}, {10, 144, 15},   {1, 144, 2},
                          {3, 120, 4}, {5, 120, 6},   {-1, 144, -1},   {-3, 144, -4},
                          {7, 96, 7},  {5, 0, 5},     {640, 144, 960}, {2147483, 192, 4294966}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.device, ScaleToDpi(c.v, c.dpi)) << c.v << " at " << c.dpi;
    }
}

TEST(LayoutScale, RectanglesThatTouchStillTouchAndComeBackWhole) {
    for (const int32_t dpi : {96, 120, 144, 168, 192, 288}) {
        // A row of boxes of odd widths, each starting where the one before ends.
        Rect previous{3, 5, 7, 9};
        for (int32_t width : {1, 2, 3, 5, 8, 13, 21}) {
            const Rect next{previous.left + previous.width, 5, width, 9};
            const Rect a = ScaleToDpi(previous, dpi), b = ScaleToDpi(next, dpi);
            EXPECT_EQ(a.left + a.width, b.left) << dpi;
            EXPECT_EQ(a.top, b.top);
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(next, ScaleFromDpi(b, dpi)) << dpi;
            previous = next;
        }
        const Size window{640, 480};
        EXPECT_EQ(window, ScaleFromDpi(ScaleToDpi(window, dpi), dpi)) << dpi;
    }
    EXPECT_EQ((Rect{20, 40, 200, 60}), ScaleToDpi(Rect{10, 20, 100, 30}, 192));
}

} // namespace
} // namespace vrin::ui
