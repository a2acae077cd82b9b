// SPDX-License-Identifier: MIT
// Exact pixels on small asymmetric images: thin and wide lines, rectangles, text cells and their
// height. Each test runs on both ways a surface draws on an image: straight into the pixels of a
// 32-bit image, and through QPainter (a 24-bit image, as a printer page would be drawn).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "LineOracle.h"
#include "base/Errors.h"
#include "qt/ImageSurface.h"
#include "qt/PainterSurface.h"

namespace vrin {
namespace {

constexpr ColorRef Pen = 0x2040C0;   // red 0xC0, green 0x40, blue 0x20
constexpr ColorRef Brush = 0x10E070; // red 0x70, green 0xE0, blue 0x10
constexpr QRgb White = 0xFFFFFF;

QRgb rgb(ColorRef c) {
    return static_cast<QRgb>(RedOf(c)) << 16 | static_cast<QRgb>(GreenOf(c)) << 8 | BlueOf(c);
}
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel that is not white, checking that each has exactly the expected colour.
PixelSet painted(const QImage& image, QRgb colour) {
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = at(image, x, y);
            if (p != White) {
                EXPECT_EQ(p, colour) << "pixel " << x << ", " << y;
                pixels.emplace(x, y);
            }
        }
    }
    return pixels;
}

// A white image of an odd size with a surface over it, drawing by either way.
class SurfaceFixture {
  public:
    SurfaceFixture(int width, int height, bool direct)
        : image(width, height, direct ? QImage::Format_RGB32 : QImage::Format_RGB888) {
        image.fill(Qt::white);
        surface.SetDevice(&image);
    }
    const QImage& done() {
        surface.Finish();
        return image;
    }
    QImage image;
    PainterSurface surface;
};

struct Way {
    const char* name;
    bool direct;
};
const Way Ways[] = {{"Direct", true}, {"Painter", false}};
std::string wayName(const ::testing::TestParamInfo<Way>& info) {
    return info.param.name;
}

class BothWaysTest : public ::testing::TestWithParam<Way> {};

TEST_P(BothWaysTest, ThinLinesAreOnePixelWideWithBothEnds) {
    const struct {
        int x0, y0, x1, y1;
    } lines[] = {{2, 3, 17, 3}, {4, 1, 4, 11}, {1, 1, 12, 12}, {3, 2, 18, 7}, {16, 1, 9, 12}};
    for (const int width : {0, 1}) {
        for (const auto& l : lines) {
            SCOPED_TRACE(::testing::Message() << "width " << width << " from " << l.x0 << ","
                                              << l.y0 << " to " << l.x1 << "," << l.y1);
            SurfaceFixture f(21, 13, GetParam().direct);
            f.surface.SetPenColor(Pen);
            f.surface.SetPenWidth(width);
            f.surface.MoveTo(l.x0, l.y0);
            f.surface.LineTo(l.x1, l.y1);
            const PixelSet pixels = painted(f.done(), rgb(Pen));
            // One pixel for each step along the longer axis, each near the exact line.
            const bool steep = std::abs(l.y1 - l.y0) > std::abs(l.x1 - l.x0);
            const int steps = std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0));
            EXPECT_GE(pixels.size(), static_cast<size_t>(steps));
            EXPECT_LE(pixels.size(), static_cast<size_t>(steps + 1));
            std::set<int> majors;
            for (const auto& [x, y] : pixels) {
                majors.insert(steep ? y : x);
                const double t =
                    steep ? double(y - l.y0) / (l.y1 - l.y0) : double(x - l.x0) / (l.x1 - l.x0);
                const double exact = steep ? l.x0 + t * (l.x1 - l.x0) : l.y0 + t * (l.y1 - l.y0);
                EXPECT_LE(std::abs((steep ? x : y) - exact), 1.0) << x << "," << y;
            }
            EXPECT_EQ(majors.size(), pixels.size()) << "two pixels side by side";
            EXPECT_TRUE(pixels.count({l.x0, l.y0})) << "start";
            if (GetParam().direct) {
                EXPECT_TRUE(pixels.count({l.x1, l.y1})) << "end";
                EXPECT_EQ(pixels.size(), static_cast<size_t>(steps + 1));
            }
        }
    }
}

TEST_P(BothWaysTest, RectangleLeavesOutItsRightAndBottomEdges) {
    for (const int width : {0, 1, 2}) {
        SCOPED_TRACE(width);
        SurfaceFixture f(13, 11, GetParam().direct);
        f.surface.SetPenColor(Pen);
        f.surface.SetBrushColor(Brush);
        f.surface.SetPenWidth(width);
        f.surface.Rectangle(2, 3, 10, 9);
        const QImage& image = f.done();
        const int frame = std::max(width, 1);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QRgb expected = White;
                if (x >= 2 && x < 10 && y >= 3 && y < 9) {
                    const bool edge =
                        x < 2 + frame || x >= 10 - frame || y < 3 + frame || y >= 9 - frame;
                    expected = rgb(edge ? Pen : Brush);
                }
                ASSERT_EQ(at(image, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_P(BothWaysTest, RectangleCoversTheSurfaceAndClipsWhatLiesOutside) {
    SurfaceFixture f(9, 7, GetParam().direct);
    f.surface.SetPenColor(Pen);
    f.surface.SetBrushColor(Pen);
    f.surface.SetPenWidth(3);
    f.surface.Rectangle(-100, -100, 100, 100);
    EXPECT_EQ(painted(f.done(), rgb(Pen)).size(), 9u * 7u);
    f.surface.Rectangle(5, 5, 5, 9); // empty: nothing
    f.surface.Rectangle(6, 2, 4, 3);
    EXPECT_EQ(painted(f.done(), rgb(Pen)).size(), 9u * 7u);
}

// Text: black characters on cells of exactly Font.Height rows filled with the brush colour.
TEST_P(BothWaysTest, TextCellsAreFontHeightTallAndFilledWithTheBrush) {
    for (const int height : {7, 14, 17, 26}) {
        SCOPED_TRACE(height);
        SurfaceFixture f(160, 50, GetParam().direct);
        f.surface.SetBrushColor(Brush);
        f.surface.SetFontHeight(height);
        f.surface.TextOut(5, 6, "Vrin Agy");
        const QImage& image = f.done();
        int top = image.height(), bottom = -1, left = image.width(), right = -1, black = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = at(image, x, y);
                if (p == White) {
                    continue;
                }
                ASSERT_TRUE(p == rgb(Brush) || p == 0)
                    << "pixel " << x << "," << y << " is " << std::hex << p;
                black += p == 0 ? 1 : 0;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_EQ(top, 6);
        EXPECT_EQ(bottom, 6 + height - 1);
        EXPECT_EQ(left, 5);
        EXPECT_GT(right, 5 + 3 * height / 2); // eight characters
        EXPECT_GT(black, 2 * height) << "no visible characters";
        // The cell is one solid block: no white inside it.
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                ASSERT_NE(at(image, x, y), White) << x << "," << y;
            }
        }
    }
}

// Runs of lines keep the pen they were drawn with, even where a run goes on after the pen
// changes, and everything lands in the order it was drawn, the last run too.
TEST_P(BothWaysTest, EachLineKeepsItsPenAndItsPlaceInTheOrder) {
    SurfaceFixture f(40, 24, GetParam().direct);
    f.surface.SetPenWidth(3);
    f.surface.SetPenColor(Pen);
    f.surface.MoveTo(2, 5);
    f.surface.LineTo(18, 5);
    f.surface.SetPenColor(Brush);
    f.surface.LineTo(36, 5);  // goes on from where the first pen ended
    f.surface.MoveTo(10, 15); // under the rectangle that follows
    f.surface.LineTo(30, 15);
    f.surface.SetPenWidth(1);
    f.surface.SetBrushColor(0xFFFFFF);
    f.surface.Rectangle(18, 12, 24, 19);
    f.surface.SetPenColor(Pen);
    f.surface.MoveTo(2, 21);
    f.surface.LineTo(30, 21); // the last thing drawn before painting ends
    const QImage& image = f.done();
    EXPECT_EQ(at(image, 8, 5), rgb(Pen));
    EXPECT_EQ(at(image, 28, 5), rgb(Brush));
    EXPECT_EQ(at(image, 13, 15), rgb(Brush));
    EXPECT_EQ(at(image, 21, 15), White) << "the rectangle is over the line";
    EXPECT_EQ(at(image, 18, 15), rgb(Brush)) << "its outline";
    EXPECT_EQ(at(image, 15, 21), rgb(Pen));
}

INSTANTIATE_TEST_SUITE_P(Ways, BothWaysTest, ::testing::ValuesIn(Ways), wayName);

// The face chosen for a cell height has a cell (ascent plus descent) of that height where the
// face has such a size, and never a taller one, whatever the face.
TEST(FontHeightTest, TheCellOfTheChosenSizeFitsTheHeight) {
    QImage image(4, 4, QImage::Format_RGB32);
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "IPAPGothic", "Nimbus Roman",
                               "URW Bookman", "No Such Face"}) {
        QFont face;
        face.setFamily(family);
        PainterSurface surface(face);
        surface.SetDevice(&image);
        int exact = 0;
        for (int height = 4; height <= 60; ++height) {
            const QFont font = surface.FontForCellHeight(height);
            const QFontMetrics metrics(font, &image);
            ASSERT_EQ(metrics.height(), metrics.ascent() + metrics.descent());
            EXPECT_LE(metrics.height(), height) << family << " " << height;
            EXPECT_GE(metrics.height(), height - 2) << family << " " << height;
            // One pixel size larger would not fit.
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(QFontMetrics(larger, &image).height(), height) << family << " " << height;
            exact += metrics.height() == height ? 1 : 0;
        }
        EXPECT_GT(exact, 40) << family;
    }
}

// Wide lines on the direct way: exactly the pixels whose centres lie closer than half the width
// to the segment (half a pixel up and left for even widths), checked against exact integer
// arithmetic for many segments, ends outside the image included, every pixel.
TEST(WideLineTest, CoversThePixelsCloserThanHalfTheWidth) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-6, 36);
    std::uniform_int_distribution<int> widthOf(2, 9);
    int checked = 0;
    for (int k = 0; k < 400; ++k) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = k % 10 == 0 ? x0 : coordinate(random); // some zero-length lines
        const int y1 = k % 10 == 0 ? y0 : coordinate(random);
        const int width = widthOf(random);
        SurfaceFixture f(31, 27, true);
        f.surface.SetPenColor(Pen);
        f.surface.SetPenWidth(width);
        f.surface.MoveTo(x0, y0);
        f.surface.LineTo(x1, y1);
        const QImage& image = f.done();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Exact: a centre on the boundary itself is not covered.
                const bool inside = test::WideLineCovers({x0, y0, x1, y1, width}, x, y);
                ++checked;
                ASSERT_EQ(at(image, x, y), inside ? rgb(Pen) : White)
                    << "pixel " << x << "," << y << " for width " << width << " from " << x0 << ","
                    << y0 << " to " << x1 << "," << y1;
            }
        }
    }
    EXPECT_GT(checked, 300000);
}

// The round ends and joins: a line of width 5, a dot of width 5, a sharp corner.
TEST(WideLineTest, EndsAndJoinsAreRound) {
    SurfaceFixture f(17, 11, true);
    f.surface.SetPenColor(Pen);
    f.surface.SetPenWidth(5);
    f.surface.MoveTo(4, 5);
    f.surface.LineTo(12, 5);
    const QImage& image = f.done();
    // Column by column: two pixels beyond the end three rows, one beyond five, on the line five.
    const int expectedRows[17] = {0, 0, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 0, 0};
    for (int x = 0; x < 17; ++x) {
        int rows = 0;
        for (int y = 0; y < 11; ++y) {
            rows += at(image, x, y) == rgb(Pen) ? 1 : 0;
        }
        EXPECT_EQ(rows, expectedRows[x]) << "column " << x;
    }
    SurfaceFixture dot(9, 9, true);
    dot.surface.SetPenColor(Pen);
    dot.surface.SetPenWidth(5);
    dot.surface.MoveTo(4, 4);
    dot.surface.LineTo(4, 4);
    EXPECT_EQ(painted(dot.done(), rgb(Pen)).size(), 21u); // 5 x 5 without its corners
    // At a corner every pixel closer than 2.5 to the corner point is painted.
    SurfaceFixture corner(17, 12, true);
    corner.surface.SetPenColor(Pen);
    corner.surface.SetPenWidth(5);
    corner.surface.MoveTo(2, 2);
    corner.surface.LineTo(8, 8);
    corner.surface.LineTo(14, 2);
    const QImage& cornerImage = corner.done();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 17; ++x) {
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 6.25) {
                EXPECT_EQ(at(cornerImage, x, y), rgb(Pen)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(at(cornerImage, 8, 11), White); // 3 below the corner
    // Even widths are exactly that many pixels thick along an axis.
    SurfaceFixture even(12, 12, true);
    even.surface.SetPenColor(Pen);
    even.surface.SetPenWidth(4);
    even.surface.MoveTo(6, 1);
    even.surface.LineTo(6, 10);
    const QImage& evenImage = even.done();
    int across = 0;
    for (int x = 0; x < 12; ++x) {
        across += at(evenImage, x, 5) == rgb(Pen) ? 1 : 0;
    }
    EXPECT_EQ(across, 4);
}

TEST(ImageSurfaceTest, PaintsOverWhatIsThereByPlainCopy) {
    ImageSurface surface(8, 6);
    EXPECT_EQ(painted(surface.image(), 0).size(), 0u); // white at first
    surface.SetPenColor(0x0000FF);
    surface.SetBrushColor(0x0000FF);
    surface.Rectangle(0, 0, 8, 6);
    surface.SetPenColor(0x00FF00);
    surface.SetPenWidth(3);
    surface.MoveTo(1, 3);
    surface.LineTo(6, 3);
    const QImage& image = surface.image();
    EXPECT_EQ(at(image, 3, 3), 0x00FF00u);
    EXPECT_EQ(image.pixel(3, 3) >> 24, 0xFFu);
    EXPECT_EQ(at(image, 3, 0), 0xFF0000u);
}

TEST(ImageSurfaceTest, AnImageThatCannotBeMadeIsAnOutOfResourcesFailure) {
    EXPECT_THROW(ImageSurface(INT32_MAX, 2), OutOfResourcesError);
}

// Text keeps a painter open on the image; dropping the surface unread must end it before the
// image goes (it used to paint on a freed image and crash).
TEST(ImageSurfaceTest, ASurfaceDroppedWhilePaintingEndsCleanly) {
    for (int k = 0; k < 3; ++k) {
        ImageSurface surface(40, 20);
        surface.SetFontHeight(12);
        surface.TextOut(1, 1, "Vrin");
        EXPECT_EQ(surface.width(), 40);
    }
    ImageSurface kept(40, 20);
    kept.SetFontHeight(12);
    kept.TextOut(1, 1, "Vrin");
    EXPECT_EQ(at(kept.image(), 0, 0), White);
}

TEST(PainterSurfaceTest, WithoutADeviceOnlyTheStateChanges) {
    PainterSurface surface;
    surface.SetPenColor(Pen);
    surface.SetPenWidth(4);
    surface.Rectangle(0, 0, 10, 10);
    surface.MoveTo(1, 1);
    surface.LineTo(5, 5);
    surface.SetFontHeight(12);
    surface.TextOut(0, 0, "Vrin");
    EXPECT_EQ(surface.PenColor(), Pen);
    EXPECT_EQ(surface.PenWidth(), 4);
    EXPECT_EQ(surface.FontHeight(), 12);
    EXPECT_FALSE(surface.Begin());
}

} // namespace
} // namespace vrin
