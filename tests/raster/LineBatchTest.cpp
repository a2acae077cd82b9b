// SPDX-License-Identifier: MIT
// Lines drawn together band by band, tile by tile and on several threads against the same lines
// drawn one after another with DrawLine: byte for byte the same pixels, over random lines of many
// colours (so that an order mixed up anywhere shows), odd sizes, bands of one row, more tiles
// than columns and more threads than rows. Also the spans of a line cut to a rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "raster/LineBatch.h"
#include "raster/LineSpans.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

namespace vrin::raster {
namespace {

struct Line {
    int32_t x0, y0, x1, y1, width;
    Pixel pixel;
};

// Random lines about a width x height image: most within or near it, some with an end far
// outside (where the rasteriser works in 128 bits), dots, level and upright ones; pens thin,
// even, odd and wide, changing now and then as a drawing's pen does.
std::vector<Line> randomLines(int32_t width, int32_t height, size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> nearX(-20, width + 20), nearY(-20, height + 20);
    std::uniform_int_distribution<int32_t> far(-(1 << 28), 1 << 28);
    const int32_t widths[] = {0, 1, 2, 3, 4, 5, 8, 13, 25};
    std::uniform_int_distribution<size_t> widthIndex(0, std::size(widths) - 1);
    std::vector<Line> lines;
    int32_t pen = 1;
    for (size_t k = 0; k < count; ++k) {
        if (k % 7 == 0) {
            pen = widths[widthIndex(random)];
        }
        Line l{nearX(random), nearY(random),
               nearX(random), nearY(random),
               pen,           PixelOf(static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), 0x80)};
        switch (k % 9) {
        case 0:
            l.x1 = far(random);
            l.y1 = far(random);
            break;
        case 1:
            l.x1 = l.x0;
            l.y1 = l.y0;
            break;
        case 2:
            l.y1 = l.y0;
            break;
        case 3:
            l.x1 = l.x0;
            break;
        default:
            break;
        }
        lines.push_back(l);
    }
    return lines;
}

// The lines one after another, straight into the pixels.
PixelBuffer drawnInTurn(int32_t width, int32_t height, const std::vector<Line>& lines) {
    PixelBuffer buffer(width, height);
    for (const Line& l : lines) {
        DrawLine(buffer.View(), Pen(l.width), l.x0, l.y0, l.x1, l.y1, l.pixel);
    }
    return buffer;
}

void hold(LineBatch& batch, const std::vector<Line>& lines) {
    Pen pen(1);
    for (const Line& l : lines) {
        if (pen.Width() != l.width) {
            pen = Pen(l.width);
        }
        batch.Add(pen, l.x0, l.y0, l.x1, l.y1, l.pixel);
    }
}

void expectSamePixels(const ConstPixelView& expected, const ConstPixelView& actual) {
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    int64_t different = 0;
    int32_t firstX = -1, firstY = -1;
    for (int32_t y = 0; y < expected.height; ++y) {
        for (int32_t x = 0; x < expected.width; ++x) {
            if (expected.At(x, y) != actual.At(x, y)) {
                if (different++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    EXPECT_EQ(different, 0) << "first at " << firstX << "," << firstY;
}

struct Cut {
    const char* name;
    int32_t width, height;
    int32_t bandRows, strips;
    unsigned threads;
};

class LineBatchCutTest : public ::testing::TestWithParam<Cut> {};

TEST_P(LineBatchCutTest, DrawsTheSamePixelsAsEachLineInTurn) {
    const Cut& cut = GetParam();
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<Line> lines = randomLines(cut.width, cut.height, 300, seed);
        const PixelBuffer expected = drawnInTurn(cut.width, cut.height, lines);
        PixelBuffer actual(cut.width, cut.height);
        LineBatch batch;
        hold(batch, lines);
        batch.Draw(actual.View(), LineBatch::Layout{cut.bandRows, cut.strips, cut.threads});
        EXPECT_TRUE(batch.Empty());
        SCOPED_TRACE(seed);
        expectSamePixels(expected.View(), actual.View());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LineBatchCutTest,
    ::testing::Values(Cut{"OnePixel", 1, 1, 1, 1, 1}, Cut{"OneRowBands", 31, 17, 1, 1, 1},
                      Cut{"OddBands", 97, 61, 7, 1, 1}, Cut{"OneBand", 97, 61, 256, 1, 1},
                      Cut{"OneColumn", 1, 40, 3, 1, 2}, Cut{"OneRow", 53, 1, 1, 4, 3},
                      Cut{"MoreStripsThanColumns", 5, 33, 4, 9, 2}, Cut{"Tiles", 101, 77, 8, 5, 4},
                      Cut{"OneRowTiles", 64, 29, 1, 3, 5},
                      Cut{"MoreThreadsThanRows", 71, 3, 1, 2, 16},
                      Cut{"MoreThreadsThanTiles", 40, 40, 64, 1, 8}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

// A view that is part of a larger buffer: the lines drawn into it, nothing beyond its edges, the
// cut that Draw chooses for an image large enough for threads.
TEST(LineBatchTest, AViewWithAStrideKeepsItsMarginsOnEveryThread) {
    constexpr int32_t Width = 1031, Height = 611, Margin = 9;
    const std::vector<Line> lines = randomLines(Width, Height, 400, 7);
    const PixelBuffer expected = drawnInTurn(Width, Height, lines);
    for (unsigned threads : {1u, 3u, 0u}) {
        PixelBuffer outer(Width + 2 * Margin, Height + 2 * Margin, PixelOf(1, 2, 3));
        PixelView outerView = outer.View();
        const PixelView inner{outerView.Row(Margin) + Margin, Width, Height, outerView.stride};
        // White inside, as the expected image starts.
        for (int32_t y = 0; y < Height; ++y) {
            FillPixels(inner.Row(y), Width, PixelOf(255, 255, 255));
        }
        LineBatch batch;
        hold(batch, lines);
        batch.Draw(inner, threads);
        SCOPED_TRACE(threads);
        expectSamePixels(expected.View(), inner);
        int64_t touched = 0;
        for (int32_t y = 0; y < outer.Height(); ++y) {
            for (int32_t x = 0; x < outer.Width(); ++x) {
                const bool inside =
                    x >= Margin && x < Margin + Width && y >= Margin && y < Margin + Height;
                touched += !inside && outerView.At(x, y) != PixelOf(1, 2, 3);
            }
        }
        EXPECT_EQ(touched, 0);
    }
}

TEST(LineBatchTest, SmallImagesStayOnOneThreadAndLargeOnesGetManyTilesPerThread) {
    EXPECT_EQ(LineBatch::LayoutFor(320, 240, 320, 8).threads, 1u);
    EXPECT_EQ(LineBatch::LayoutFor(1600, 1200, 1600, 1).threads, 1u);
    for (const auto& [width, height] : {std::pair{1600, 1200}, std::pair{8192, 6144}}) {
        const LineBatch::Layout layout = LineBatch::LayoutFor(width, height, width, 8);
        EXPECT_EQ(layout.threads, 8u);
        const int64_t bands = (height + layout.bandRows - 1) / layout.bandRows;
        EXPECT_GE(bands * layout.strips, 8 * 8) << width;
    }
}

// The spans of a line cut to a rectangle are the whole line's spans cut to it, for every kind of
// line and rectangles of one pixel up to the whole area.
TEST(LineSpansInTest, AreTheWholeSpansCutToTheRectangle) {
    constexpr int32_t Width = 37, Height = 23;
    std::mt19937 random(11);
    std::uniform_int_distribution<int64_t> x(0, Width - 1), y(0, Height - 1);
    int64_t compared = 0;
    for (const Line& l : randomLines(Width, Height, 1500, 5)) {
        int64_t left = x(random), right = x(random), top = y(random), bottom = y(random);
        if (left > right) {
            std::swap(left, right);
        }
        if (top > bottom) {
            std::swap(top, bottom);
        }
        const Pen pen(l.width);
        std::set<std::tuple<int64_t, int64_t, int64_t>> expected, actual;
        LineSpans(Width, Height, pen, l.x0, l.y0, l.x1, l.y1,
                  [&](int64_t row, int64_t from, int64_t to) {
                      from = std::max(from, left);
                      to = std::min(to, right);
                      if (row >= top && row <= bottom && from <= to) {
                          expected.insert({row, from, to});
                      }
                  });
        LineSpansIn(SpanClip{left, top, right, bottom}, pen, l.x0, l.y0, l.x1, l.y1,
                    [&](int64_t row, int64_t from, int64_t to) {
                        EXPECT_TRUE(actual.insert({row, from, to}).second) << "twice: " << row;
                    });
        ASSERT_EQ(actual, expected)
            << l.x0 << "," << l.y0 << " " << l.x1 << "," << l.y1 << " w " << l.width << " in "
            << left << "," << top << " " << right << "," << bottom;
        compared += static_cast<int64_t>(expected.size());
    }
    EXPECT_GT(compared, 1000); // the rectangles met the lines often enough to say something
}

} // namespace
} // namespace vrin::raster
