// SPDX-License-Identifier: MIT
// The integer rasteriser against brute force: every pixel of a small image decided on its own by
// the rule written out plainly (distance of the pixel centre to the segment for wide lines, the
// nearest pixel on each step for thin ones), over many random segments, widths and positions,
// ends far outside the image included. Also the spans a line is made of, the fills and the
// pixel buffer's limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "LineOracle.h"
#include "base/Errors.h"
#include "raster/LineSpans.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

namespace vrin::raster {
namespace {

using test::LineCovers;
using test::Segment;

constexpr Pixel White = PixelOf(255, 255, 255);
constexpr Pixel Ink = PixelOf(0xC0, 0x40, 0x20);

// Draws one segment on a white image and compares every pixel with the rule.
void expectAgrees(const Segment& l, int32_t width, int32_t height) {
    PixelBuffer buffer(width, height);
    DrawLine(buffer.View(), Pen(l.width), l.x0, l.y0, l.x1, l.y1, Ink);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Pixel expected = LineCovers(l, x, y) ? Ink : White;
            ASSERT_EQ(buffer.View().At(x, y), expected) << "pixel " << x << "," << y << ", " << l;
        }
    }
}

// Random segments of every kind on a 23 x 17 image: within and around it, with one end or both
// far outside (beyond 2^26, where the rasteriser works in 128 bits), of zero length, level and
// upright, for thin, even, odd and wide pens.
TEST(LineOracleTest, RandomSegmentsAgreePixelForPixel) {
    constexpr int32_t Width = 23, Height = 17;
    const int32_t widths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 25, 40, 101};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> near(-30, 55);
    std::uniform_int_distribution<int32_t> far(-(1 << 28), 1 << 28);
    std::uniform_int_distribution<size_t> widthIndex(0, std::size(widths) - 1);
    int covered = 0;
    for (int k = 0; k < 4000; ++k) {
        Segment l{near(random), near(random), near(random), near(random),
                  widths[widthIndex(random)]};
        switch (k % 8) {
        case 0: // one end far away
            l.x1 = far(random);
            l.y1 = far(random);
            break;
        case 1: // both ends far away, on opposite sides of the image
            l.x0 = far(random);
            l.y0 = far(random);
            l.x1 = 11 - (l.x0 - 11) + near(random) % 3;
            l.y1 = 8 - (l.y0 - 8) + near(random) % 3;
            break;
        case 2: // a dot
            l.x1 = l.x0;
            l.y1 = l.y0;
            break;
        case 3: // level
            l.y1 = l.y0;
            break;
        case 4: // upright
            l.x1 = l.x0;
            break;
        default:
            break;
        }
        SCOPED_TRACE(::testing::Message() << "segment " << k << ": " << l);
        expectAgrees(l, Width, Height);
        if (HasFatalFailure()) {
            return;
        }
        for (int32_t y = 0; y < Height; ++y) {
            for (int32_t x = 0; x < Width; ++x) {
                covered += LineCovers(l, x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(covered, 100000) << "the segments should mostly cross the image";
}

// Lines well inside a larger image, as a flake's are: long runs of rows away from the ends and
// pens of a few pixels, where no run needs clipping.
TEST(LineOracleTest, LinesInsideTheImageAgreePixelForPixel) {
    constexpr int32_t kWidth = 97, kHeight = 83;
    std::mt19937 random(1213);
    std::uniform_int_distribution<int32_t> widthOf(2, 9);
    std::uniform_int_distribution<int32_t> x(10, kWidth - 11), y(-5, kHeight + 4);
    for (int k = 0; k < 600; ++k) {
        const Segment l{x(random), y(random), x(random), y(random), widthOf(random)};
        SCOPED_TRACE(::testing::Message() << "segment " << k << ": " << l);
        expectAgrees(l, kWidth, kHeight);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Lines between the extremes of 32-bit coordinates, whose exact pixels are known in closed form.
TEST(LineOracleTest, ExtremeCoordinatesStayExact) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    const Segment segments[] = {{lo, 7, hi, 7, 5},   {lo, 7, hi, 7, 4},     {9, lo, 9, hi, 3},
                                {lo, lo, hi, hi, 5}, {lo, lo, hi, hi, 6},   {hi, lo, lo, hi, 7},
                                {lo, 6, hi, 8, 1},   {3, lo, 5, hi, 0},     {lo, lo, hi, hi, 1},
                                {lo, 3, 5, 5, 9},    {hi, hi, hi, hi, 101}, {lo, 4, lo, 9, 2}};
    for (const Segment& l : segments) {
        SCOPED_TRACE(::testing::Message() << l);
        expectAgrees(l, 19, 15);
    }
    // The diagonal y = x: centres with (x - y)^2 < w^2 / 2.
    PixelBuffer buffer(19, 15);
    DrawLine(buffer.View(), Pen(5), lo, lo, hi, hi, Ink);
    for (int32_t y = 0; y < 15; ++y) {
        for (int32_t x = 0; x < 19; ++x) {
            EXPECT_EQ(buffer.View().At(x, y) == Ink, 2 * (x - y) * (x - y) < 25) << x << "," << y;
        }
    }
}

// The spans of a line: one per row at most (wide lines from the top row down), each inside the
// area, together exactly the covered pixels.
TEST(LineSpansTest, OneRunPerRowInsideTheArea) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-40, 80);
    for (int k = 0; k < 500; ++k) {
        const Segment l{coordinate(random), coordinate(random), coordinate(random),
                        coordinate(random), k % 12};
        SCOPED_TRACE(::testing::Message() << l);
        int64_t lastRow = -1;
        std::set<int64_t> rows;
        int64_t pixels = 0;
        LineSpans(31, 29, Pen(l.width), l.x0, l.y0, l.x1, l.y1,
                  [&](int64_t y, int64_t from, int64_t to) {
                      EXPECT_TRUE(rows.insert(y).second) << "row " << y << " twice";
                      if (l.width > 1) {
                          EXPECT_GT(y, lastRow);
                      }
                      EXPECT_GE(y, 0);
                      EXPECT_LT(y, 29);
                      EXPECT_GE(from, 0);
                      EXPECT_LE(from, to);
                      EXPECT_LT(to, 31);
                      lastRow = y;
                      pixels += to - from + 1;
                  });
        int64_t expected = 0;
        for (int32_t y = 0; y < 29; ++y) {
            for (int32_t x = 0; x < 31; ++x) {
                expected += LineCovers(l, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(pixels, expected);
    }
}

// A run of n pixels sets exactly those n, for every short length and some long ones, at every
// alignment.
TEST(FillTest, ARunSetsExactlyItsPixels) {
    for (int64_t n = 0; n <= 40; n += n < 20 ? 1 : 7) {
        for (int64_t start = 0; start < 4; ++start) {
            std::vector<Pixel> row(64, White);
            FillPixels(row.data() + 8 + start, n, Ink);
            for (int64_t i = 0; i < 64; ++i) {
                const bool inside = i >= 8 + start && i < 8 + start + n;
                ASSERT_EQ(row[static_cast<size_t>(i)], inside ? Ink : White)
                    << "n " << n << " start " << start << " pixel " << i;
            }
        }
    }
}

// A view with a stride wider than its rows: fills and rectangles stay inside the view's pixels.
TEST(FillTest, ViewsWithAStrideKeepTheirMargins) {
    PixelBuffer buffer(12, 6);
    const PixelView view{buffer.View().pixels + 1, 9, 5, 12}; // columns 1..9, rows 0..4
    Fill(view, Ink);
    DrawRectangle(view, -3, 2, 4, 50, 1, PixelOf(1, 2, 3), PixelOf(4, 5, 6));
    FillRect(view, 7, -1, 100, 3, PixelOf(7, 8, 9)); // rows 0 and 1 show
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            Pixel expected = White;
            if (y < 5 && x >= 1 && x <= 9) {
                const int32_t vx = x - 1;
                expected = Ink;
                if (vx >= 7 && y < 2) {
                    expected = PixelOf(7, 8, 9);
                } else if (vx < 4 && y >= 2) { // the outline's top and right edges show
                    expected = (y == 2 || vx == 3) ? PixelOf(1, 2, 3) : PixelOf(4, 5, 6);
                }
            }
            EXPECT_EQ(buffer.View().At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(PixelBufferTest, SizesAndLimits) {
    const PixelBuffer white(3, 2);
    EXPECT_EQ(white.Width(), 3);
    EXPECT_EQ(white.View().At(2, 1), White);
    EXPECT_EQ(PixelBuffer(0, 5).View().width, 0);
    EXPECT_EQ(PixelBuffer(-4, 5).Height(), 0);
    EXPECT_THROW(
        PixelBuffer(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()),
        OutOfResourcesError);
    EXPECT_EQ(Pen(MaxPenWidth + 9).Width(), MaxPenWidth);
    EXPECT_EQ(PixelOf(0x12, 0x34, 0x56), 0xFF123456u);
}

} // namespace
} // namespace vrin::raster
