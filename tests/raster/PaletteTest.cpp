// SPDX-License-Identifier: MIT
// The palette form of a picture: every index leads back to its pixel's colour, the palette holds
// each colour once in the order of first occurrence, a colour beyond the palette's size is
// refused wherever it turns up, and the opacity is kept or dropped as asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "raster/Palette.h"
#include "raster/PixelBuffer.h"

namespace vrin::raster {
namespace {

struct PaletteRow {
    const char* name;
    std::size_t colors;
    bool opaque;
    bool lastPixelNew; // the last colour first occurs in the very last pixel
    // Runs of up to 11 pixels (as a background and a wide line have) and every third row the
    // same as the one above it.
    bool longRunsRepeatedRows = false;
};

class PaletteTest : public ::testing::TestWithParam<PaletteRow> {};

TEST_P(PaletteTest, IndicesLeadBackToEveryPixel) {
    const PaletteRow& row = GetParam();
    // Colours with random bits in all four bytes, so that the alpha matters and the table's
    // slots collide; a picture in the middle of a larger buffer, indices with a margin.
    std::mt19937 random(static_cast<unsigned>(row.colors));
    std::vector<Pixel> colors;
    std::set<Pixel> seen;
    while (colors.size() < row.colors) {
        const Pixel c = static_cast<Pixel>(random());
        if (seen.insert(row.opaque ? c | 0xFF000000u : c).second) {
            colors.push_back(c);
        }
    }
    const int32_t width = 37, height = 29;
    PixelBuffer buffer(width + 5, height + 2, 0x12345678u);
    const PixelView view{buffer.View().pixels + buffer.Width() + 3, width, height, buffer.Width()};
    const std::size_t used = row.lastPixelNew ? row.colors - 1 : row.colors;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Runs of one colour, as a drawing has, and every colour somewhere.
            const std::size_t k = static_cast<std::size_t>(y * width + x);
            if (row.longRunsRepeatedRows) {
                view.At(x, y) = y % 3 == 2 ? view.At(x, y - 1)
                                           : colors[(static_cast<std::size_t>(x / (1 + y % 11)) +
                                                     static_cast<std::size_t>(y) * 7) %
                                                    used];
                continue;
            }
            view.At(x, y) = colors[k < used ? k % used : (k / 3) % used];
        }
    }
    if (row.lastPixelNew) {
        view.At(width - 1, height - 1) = colors.back();
    }
    const std::ptrdiff_t indexStride = width + 4;
    std::vector<uint8_t> indices(static_cast<std::size_t>(indexStride * height), 0xEE);
    std::vector<Pixel> palette{1, 2, 3}; // replaced, not added to
    const bool fits = IndexColors(view, row.opaque, indices.data(), indexStride, palette);

    ASSERT_EQ(fits, row.colors <= MaxPaletteSize);
    if (!fits) {
        return;
    }
    ASSERT_EQ(palette.size(), row.colors);
    EXPECT_EQ(std::set<Pixel>(palette.begin(), palette.end()).size(), row.colors);
    const Pixel alpha = row.opaque ? 0xFF000000u : 0u;
    std::vector<Pixel> firstSeen;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const std::size_t index = indices[static_cast<std::size_t>(y * indexStride + x)];
            ASSERT_LT(index, palette.size()) << x << "," << y;
            ASSERT_EQ(palette[index], view.At(x, y) | alpha) << x << "," << y;
            if (std::find(firstSeen.begin(), firstSeen.end(), palette[index]) == firstSeen.end()) {
                firstSeen.push_back(palette[index]);
            }
        }
        for (std::ptrdiff_t x = width; x < indexStride; ++x) {
            EXPECT_EQ(indices[static_cast<std::size_t>(y * indexStride + x)], 0xEE) << "margin";
        }
    }
    EXPECT_EQ(firstSeen, palette);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PaletteTest,
    ::testing::Values(PaletteRow{"OneColour", 1, true, false},
                      PaletteRow{"TwoColoursLastNew", 2, true, true},
                      PaletteRow{"FullPaletteWithAlpha", 256, false, false},
                      PaletteRow{"FullPaletteOpaqueLastNew", 256, true, true},
                      PaletteRow{"OneTooManyEverywhere", 257, true, false},
                      PaletteRow{"OneTooManyInTheLastPixel", 257, false, true},
                      PaletteRow{"LongRunsRepeatedRowsOpaque", 40, true, true, true},
                      PaletteRow{"LongRunsRepeatedRowsWithAlpha", 69, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Opaque pixels whose top bytes differ are one colour; with the opacity kept they are two.
TEST(PaletteOpacityTest, TheTopByteCountsOnlyWhereOpacityIsKept) {
    PixelBuffer buffer(4, 1);
    const PixelView view = buffer.View();
    view.At(0, 0) = 0x00ABCDEFu;
    view.At(1, 0) = 0xFFABCDEFu;
    view.At(2, 0) = 0x80ABCDEFu;
    view.At(3, 0) = 0x00000000u;
    uint8_t indices[4] = {};
    std::vector<Pixel> palette;
    ASSERT_TRUE(IndexColors(view, true, indices, 4, palette));
    EXPECT_EQ(palette, (std::vector<Pixel>{0xFFABCDEFu, 0xFF000000u}));
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{0, 0, 0, 1}));
    ASSERT_TRUE(IndexColors(view, false, indices, 4, palette));
    EXPECT_EQ(palette, (std::vector<Pixel>{0x00ABCDEFu, 0xFFABCDEFu, 0x80ABCDEFu, 0u}));
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{0, 1, 2, 3}));
}

} // namespace
} // namespace vrin::raster
