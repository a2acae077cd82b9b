// SPDX-License-Identifier: MIT
// The print preview's arithmetic: a printer's page fitted into the preview with its printed
// margins, and the preview window's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "ui/PagePreview.h"

namespace vrin::ui {
namespace {

struct FitCase {
    const char* name;
    PrinterPage page;
    Rect area;
    PreviewPage expected;
};

class FitPage : public testing::TestWithParam<FitCase> {};

TEST_P(FitPage, LandsWhereExpected) {
    const FitCase& c = GetParam();
    const PreviewPage got = FitPageInto(c.page, c.area);
    EXPECT_EQ(c.expected.paper, got.paper);
    EXPECT_EQ(c.expected.printable, got.printable);
}

constexpr int32_t Most = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Pages, FitPage,
    testing::Values(
        // A wide sheet in a square: the width fills it, the sheet centred top to bottom.
        FitCase{"Wide",
                {{1000, 500}, {100, 50, 800, 400}},
                {0, 0, 200, 200},
                {{0, 50, 200, 100}, {20, 60, 160, 80}}},
        // A tall sheet in a wide area: the height fills it, centred left to right.
        FitCase{"Tall",
                {{500, 1000}, {50, 100, 400, 800}},
                {10, 20, 300, 100},
                {{135, 20, 50, 100}, {140, 30, 40, 80}}},
        // Unequal margins stay unequal: A4 landscape at 300 dpi with the test printer's
        // margins of 0.25, 0.5, 0.25 and 0.75 inch.
        FitCase{"UnequalMargins",
                {{3508, 2480}, {75, 150, 3358, 2105}},
                {0, 0, 877, 620},
                {{0, 0, 877, 620}, {19, 38, 839, 526}}},
        // Edges at halves go up: 1 of 4 at 2 of 4 is 0.5, 3 of 4 is 1.5.
        FitCase{"HalvesUp", {{4, 2}, {1, 0, 2, 2}}, {0, 0, 2, 1}, {{0, 0, 2, 1}, {1, 0, 1, 1}}},
        // Whatever of the printable area lies beyond the sheet is left out.
        FitCase{"PrintableBeyondSheet",
                {{100, 100}, {-10, 90, 200, 50}},
                {0, 0, 10, 10},
                {{0, 0, 10, 10}, {0, 9, 10, 1}}},
        FitCase{"NoSheet",
                {{0, 100}, {0, 0, 10, 10}},
                {10, 10, 20, 30},
                {{20, 25, 0, 0}, {20, 25, 0, 0}}},
        FitCase{"NoArea", {{100, 100}, {0, 0, 10, 10}}, {5, 5, 0, 7}, {{5, 8, 0, 0}, {5, 8, 0, 0}}},
        // Absurd sizes neither overflow nor give a sheet of no pixels.
        FitCase{"AbsurdSheet",
                {{Most, 1}, {0, 0, Most, 1}},
                {0, 0, 100, 100},
                {{0, 49, 100, 1}, {0, 49, 100, 1}}},
        FitCase{"AbsurdArea",
                {{2, 1}, {0, 0, 1, 1}},
                {0, 0, Most, Most},
                {{0, 536870911, Most, 1073741824}, {0, 536870911, 1073741824, 1073741824}}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// Wherever the preview is and however large, the sheet keeps its proportions to within a pixel,
// fills the area on one side, and a printable area that is the whole sheet is the whole sheet.
TEST(FitPageProportions, KeptForSheetsAndAreasOfManySizes) {
    const Size sheets[] = {{3508, 2480}, {2480, 3508}, {6600, 5100}, {300, 300}, {7, 3}};
    const Rect areas[] = {{8, 8, 584, 411}, {0, 0, 1168, 822}, {3, 5, 100, 700}, {0, 0, 1, 1}};
    for (const Size& sheet : sheets) {
        for (const Rect& area : areas) {
            const PreviewPage got = FitPageInto({sheet, {0, 0, sheet.width, sheet.height}}, area);
            EXPECT_EQ(got.paper, got.printable);
            EXPECT_TRUE(got.paper.width == area.width || got.paper.height == area.height);
            EXPECT_LE(got.paper.width, area.width);
            EXPECT_LE(got.paper.height, area.height);
            // width / height against sheet.width / sheet.height, crosswise, within a pixel.
            const int64_t cross =
                int64_t{got.paper.width} * sheet.height - int64_t{got.paper.height} * sheet.width;
            EXPECT_LE(std::abs(cross), std::max(sheet.width, sheet.height))
                << sheet.width << " x " << sheet.height << " in " << area.width << " x "
                << area.height;
        }
    }
}

struct LayoutCase {
    const char* name;
    Size client;
    PreviewLayout expected;
};

class PreviewParts : public testing::TestWithParam<LayoutCase> {};

TEST_P(PreviewParts, StandWhereExpected) {
    const LayoutCase& c = GetParam();
    const PreviewLayout got = LayOutPreview(c.client);
    EXPECT_EQ(c.expected.pageArea, got.pageArea);
    EXPECT_EQ(c.expected.printButton, got.printButton);
    EXPECT_EQ(c.expected.closeButton, got.closeButton);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PreviewParts,
    testing::Values(LayoutCase{"Opening",
                               PreviewClientSize,
                               {{8, 8, 584, 411}, {434, 427, 75, 25}, {517, 427, 75, 25}}},
                    LayoutCase{
                        "Narrow", {100, 40}, {{8, 8, 84, 1}, {0, 7, 75, 25}, {17, 7, 75, 25}}},
                    LayoutCase{"Tiny", {10, 10}, {{8, 8, 1, 1}, {0, 0, 10, 10}, {0, 0, 10, 10}}},
                    LayoutCase{"None", {0, 0}, {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace
} // namespace vrin::ui
