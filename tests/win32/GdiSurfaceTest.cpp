// SPDX-License-Identifier: MIT
// The GDI surface on 32-bit DIB sections: the pixels of its pens, rectangles and text, the state
// it keeps across device contexts, and a whole flake.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ArmDroppingSurface.h"
#include "FlakeImage.h"
#include "ReferenceFlake.h"
#include "base/Errors.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"
#include "win32/WinApi.h"

namespace vrin {
namespace {

constexpr ColorRef White = 0xFFFFFF;
constexpr ColorRef Red = 0x0000FF;
constexpr ColorRef Blue = 0xFF0000;
constexpr ColorRef Green = 0x00FF00;

test::PixelReader reader(const DibSection& dib) {
    return [&dib](int32_t x, int32_t y) { return dib.Pixel(x, y); };
}

// The pixels of one colour along a row or a column of the bitmap.
int countInRow(const DibSection& dib, int y, ColorRef c) {
    int n = 0;
    for (int x = 0; x < dib.Width(); ++x) {
        n += dib.Pixel(x, y) == c ? 1 : 0;
    }
    return n;
}
int countInColumn(const DibSection& dib, int x, ColorRef c) {
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y) {
        n += dib.Pixel(x, y) == c ? 1 : 0;
    }
    return n;
}

struct LineCase {
    const char* name;
    int32_t width;
    int firstX, lastX; // the pen's pixels on the line's row
    int thickness;     // the pen's pixels across the line, in its middle column
};

class GdiLineTest : public ::testing::TestWithParam<LineCase> {};

// A horizontal line from (10, 20) to (30, 20).
TEST_P(GdiLineTest, HorizontalLine) {
    const LineCase& c = GetParam();
    DibSection dib(64, 40);
    GdiSurface surface(dib.Dc());
    surface.SetPenColor(Red);
    surface.SetPenWidth(c.width);
    surface.MoveTo(10, 20);
    surface.LineTo(30, 20);
    int first = -1, last = -1;
    for (int x = 0; x < dib.Width(); ++x) {
        if (dib.Pixel(x, 20) == Red) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    EXPECT_EQ(first, c.firstX);
    EXPECT_EQ(last, c.lastX);
    EXPECT_EQ(countInRow(dib, 20, Red), c.lastX - c.firstX + 1) << "a gap in the line";
    EXPECT_EQ(countInColumn(dib, 20, Red), c.thickness);
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            const ColorRef p = dib.Pixel(x, y);
            ASSERT_TRUE(p == Red || p == White) << std::hex << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, GdiLineTest,
                         ::testing::Values(
                             // Thin lines leave out their end pixel.
                             LineCase{"Width0", 0, 10, 29, 1}, LineCase{"Width1", 1, 10, 29, 1},
                             // Round ends reach half the width beyond both end points.
                             LineCase{"Width4", 4, 8, 31, 4}, LineCase{"Width7", 7, 7, 33, 7}),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GdiSurfaceTest, RectangleFillsWithTheBrushOutlinesWithThePenAndLeavesOutRightAndBottom) {
    DibSection dib(32, 24);
    GdiSurface surface(dib.Dc());
    surface.SetPenColor(Red);
    surface.SetPenWidth(1);
    surface.SetBrushColor(Blue);
    surface.Rectangle(5, 4, 15, 12);
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 4 && y < 12;
            const bool edge = x == 5 || x == 14 || y == 4 || y == 11;
            const ColorRef expected = !inside ? White : edge ? Red : Blue;
            ASSERT_EQ(dib.Pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(GdiSurfaceTest, TextIsBlackOnCellsOfTheBrushColourAsHighAsTheFontHeight) {
    DibSection dib(200, 60);
    GdiSurface surface(dib.Dc());
    surface.SetBrushColor(Green);
    surface.SetFontHeight(20);
    surface.TextOut(10, 15, "Vrin Hg");
    const std::set<std::wstring> faces = {L"ＭＳ Ｐゴシック", L"MS PGothic", L"IPAPGothic",
                                          L"IPA Pゴシック"};
    EXPECT_EQ(faces.count(surface.FontFace()), 1u) << "face: " << surface.FontFace().size();
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(dib.Dc(), &metrics));
    // GDI asks the face for a cell of 20 pixels and rounds its ascent and descent separately,
    // so the cell it gives may be one pixel taller.
    EXPECT_GE(metrics.tmHeight, 20);
    EXPECT_LE(metrics.tmHeight, 21);

    int top = dib.Height(), bottom = -1, left = dib.Width(), black = 0;
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            const ColorRef p = dib.Pixel(x, y);
            if (p == White) {
                continue;
            }
            ASSERT_TRUE(p == Green || p == 0)
                << std::hex << p << " at " << std::dec << x << "," << y;
            black += p == 0 ? 1 : 0;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
        }
    }
    EXPECT_EQ(top, 15);
    EXPECT_EQ(bottom, 15 + metrics.tmHeight - 1);
    EXPECT_EQ(left, 10);
    EXPECT_GT(black, 50);
    // The cell is filled across its whole height, at its left edge too.
    EXPECT_NE(dib.Pixel(10, 15), White);
    EXPECT_NE(dib.Pixel(10, 15 + metrics.tmHeight - 1), White);
}

TEST(GdiSurfaceTest, StateSurvivesAChangeOfDeviceContextAndEachDcGetsItsObjectsBack) {
    ReferenceFlake flake;
    GdiSurface surface;
    DibSection one(200, 150);
    surface.SetDc(one.Dc());
    flake.Draw(surface, 200, 150);
    surface.SetDc(nullptr);
    // The first bitmap's DC has its own pen, brush and font again, so ours can be deleted.
    EXPECT_EQ(GetCurrentObject(one.Dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(one.Dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(one.Dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));

    const ColorRef lastTooth = surface.PenColor();
    EXPECT_TRUE(test::IsToothColour(lastTooth, 150));
    EXPECT_EQ(surface.PenWidth(), 1);   // Round(150 / 250)
    EXPECT_EQ(surface.FontHeight(), 4); // Round(150 / 35)
    EXPECT_EQ(surface.BrushColor(), 0xFFAA00u);

    // With no background item the next draw fills with the pen colour the last one left.
    flake.settings.BgColor.SetItemIndex(-1);
    DibSection two(200, 150);
    surface.SetDc(two.Dc());
    flake.Draw(surface, 200, 150, 6);
    EXPECT_EQ(two.Pixel(0, 0), lastTooth);
    EXPECT_EQ(two.Pixel(199, 0), lastTooth);
    EXPECT_EQ(two.Pixel(199, 149), lastTooth);
}

TEST(GdiSurfaceTest, WithoutADeviceContextOnlyTheStateChanges) {
    GdiSurface surface;
    surface.SetPenColor(Red);
    surface.SetPenWidth(3);
    surface.MoveTo(1, 2);
    surface.LineTo(5, 6);
    surface.Rectangle(0, 0, 10, 10);
    surface.TextOut(0, 0, "x");
    // The current position carries over to the next device context.
    DibSection dib(20, 20);
    surface.SetDc(dib.Dc());
    POINT position{};
    ASSERT_TRUE(GetCurrentPositionEx(dib.Dc(), &position));
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 6);
    EXPECT_EQ(surface.PenColor(), Red);
    surface.SetDc(nullptr);
}

TEST(DibSectionTest, RefusesSizesItCannotHoldAndPixelsOutsideIt) {
    EXPECT_THROW(DibSection(0, 10), OutOfResourcesError);
    EXPECT_THROW(DibSection(10, -1), OutOfResourcesError);
    EXPECT_THROW(DibSection(40000, 40000), OutOfResourcesError);
    DibSection dib(3, 2);
    EXPECT_EQ(dib.Pixel(2, 1), White);
    EXPECT_THROW(dib.Pixel(3, 0), std::out_of_range);
    EXPECT_THROW(dib.Pixel(0, -1), std::out_of_range);
}

TEST(GdiFlakeTest, AFlakeHasTheBackgroundAtItsCornersOnlyItsColoursAndSixFoldSymmetry) {
    ReferenceFlake flake;
    DibSection dib(640, 480);
    GdiSurface surface(dib.Dc());
    flake.Draw(surface, 640, 480);
    const ColorRef background = 0xFFAA00; // Sky Blue
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}}) {
        EXPECT_EQ(dib.Pixel(x, y), background) << x << "," << y;
    }
    std::set<ColorRef> teeth;
    size_t text = 0;
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) {
            const ColorRef p = dib.Pixel(x, y);
            if (p == 0) {
                ++text;
                EXPECT_GE(x, 432) << "black outside the text, at " << x << "," << y;
            } else if (p != background) {
                ASSERT_TRUE(test::IsToothColour(p, 150))
                    << std::hex << p << " at " << std::dec << x << "," << y;
                teeth.insert(p);
            }
        }
    }
    EXPECT_GT(text, 500u);
    EXPECT_GT(teeth.size(), 40u); // 100 teeth drawn from 150 colours

    // GDI centres a line of width 2 half a pixel up and left of its integer points.
    const double centre = 239.5;
    EXPECT_LT(test::Asymmetry(reader(dib), 640, 480, background, centre, centre, 236), 0.02);

    // The measure sees a missing arm.
    DibSection broken(640, 480);
    GdiSurface brokenSurface(broken.Dc());
    test::ArmDroppingSurface dropping(brokenSurface, 3);
    flake.Draw(dropping, 640, 480);
    EXPECT_GT(test::Asymmetry(reader(broken), 640, 480, background, centre, centre, 236), 0.08);
}

} // namespace
} // namespace vrin
