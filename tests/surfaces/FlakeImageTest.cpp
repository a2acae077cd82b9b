// SPDX-License-Identifier: MIT
// Whole flakes on images: the background at the corners, no colours but background, teeth and
// text, six-fold symmetry about the centre, and the pen state a surface carries into its next
// draw.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <set>

#include "ArmDroppingSurface.h"
#include "FlakeImage.h"
#include "Images.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "qt/ImageSurface.h"
#include "qt/PainterSurface.h"

namespace vrin {
namespace {

// Draws whole flakes from fixed random seeds and checks the resulting pixels. The fixture makes
// one arm profile per test, and draw reuses it, so differences between images come from the
// settings, the surface's state or the surface wrapper. The small helpers convert between Qt's
// pixels and ColorRef, whose channels lie in the opposite order, so that the shared checks can
// read a QImage. Two of the tests draw more than once on one surface, because the pen left by one
// flake decides the next background when no background item is chosen.
QRgb rgb(ColorRef c) {
    return test::ToRgb(c) & 0xFFFFFF;
}
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// The image as the independent checks read it.
test::PixelReader reader(const QImage& image) {
    // The lambda holds the image by reference, so the reader must not outlive it.
    return [&image](int32_t x, int32_t y) {
        const QRgb p = image.pixel(x, y);
        return RgbColor(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                        static_cast<uint8_t>(qBlue(p)));
    };
}

double asymmetry(const QImage& image, QRgb background, double cx, double cy, double radius) {
    const ColorRef bg =
        RgbColor(static_cast<uint8_t>(qRed(background)), static_cast<uint8_t>(qGreen(background)),
                 static_cast<uint8_t>(qBlue(background)));
    return test::Asymmetry(reader(image), image.width(), image.height(), bg, cx, cy, radius);
}

bool isToothColour(QRgb p, int32_t depth) {
    return test::IsToothColour(RgbColor(static_cast<uint8_t>(qRed(p)),
                                        static_cast<uint8_t>(qGreen(p)),
                                        static_cast<uint8_t>(qBlue(p))),
                               depth);
}

class FlakeImageTest : public ::testing::Test {
  protected:
    FlakeImageTest() {
        PortableRandom random(20240611);
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    // The surface drawn on and the image read back are separate arguments, so a wrapper can stand
    // in front of the image. The generator is seeded afresh with 5 on each call, so equal settings
    // and sizes start from the same random sequence. The result is a deep copy, which later
    // drawing on the same surface cannot change.
    QImage draw(Surface& surface, ImageSurface& image) {
        PortableRandom random(5);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, image.width(), image.height(), KeepProfileMode, settings, profile);
        return image.image().copy();
    }
    FlakeSettings settings;
    ArmProfile profile;
};

TEST_F(FlakeImageTest, AFlakeHasTheBackgroundAtItsCornersOnlyItsColoursAndSixFoldSymmetry) {
    ImageSurface surface(640, 480);
    const QImage image = draw(surface, surface);
    // ColorRef keeps red in its low byte, so 0xFFAA00 is red 0, green 0xAA, blue 0xFF, and rgb
    // turns it into 0x00AAFF.
    const QRgb background = rgb(0xFFAA00); // Sky Blue
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}}) {
        EXPECT_EQ(at(image, x, y), background) << x << "," << y;
    }
    std::set<QRgb> teeth;
    size_t text = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = at(image, x, y);
            // Black is taken as text before the tooth check, so a black pixel left of column 432
            // is reported as misplaced text.
            if (p == 0) {
                ++text;
                EXPECT_GE(x, 432) << "black outside the text, at " << x << "," << y;
            } else if (p != background) {
                // An assertion, not an expectation: a wrong colour would otherwise be reported for
                // pixel after pixel.
                ASSERT_TRUE(isToothColour(p, 150))
                    << std::hex << p << " at " << std::dec << x << "," << y;
                teeth.insert(p);
            }
        }
    }
    EXPECT_GT(text, 500u);
    EXPECT_GT(teeth.size(), 40u); // 100 teeth drawn from 150 colours

    // Width 2 centres the lines half a pixel up and left of the integer points.
    const double centre = 239.5;
    // The circle reaches from 3.5 to 475.5 on both axes, so it stays inside the 480 rows.
    EXPECT_LT(asymmetry(image, background, centre, centre, 236), 0.02);

    // The measure sees a missing arm.
    ImageSurface broken(640, 480);
    test::ArmDroppingSurface dropping(broken, 3);
    const QImage brokenImage = draw(dropping, broken);
    EXPECT_GT(asymmetry(brokenImage, background, centre, centre, 236), 0.08);
}

TEST_F(FlakeImageTest, ASecondDrawWithNoBackgroundItemFillsWithTheLastToothColour) {
    ImageSurface surface(320, 240);
    draw(surface, surface);
    // Read before the next draw, which moves the pen on to colours of its own.
    const ColorRef lastTooth = surface.PenColor();
    EXPECT_TRUE(isToothColour(rgb(lastTooth), 150));
    // Index -1 selects no item, and the fill then takes whatever colour the pen holds. The setting
    // stays for the fresh surface below, whose black pen gives a black corner.
    settings.BgColor.SetItemIndex(-1);
    const QImage second = draw(surface, surface);
    EXPECT_EQ(at(second, 0, 0), rgb(lastTooth));
    EXPECT_EQ(at(second, 319, 239), rgb(lastTooth));
    EXPECT_EQ(at(second, 300, 5), rgb(lastTooth));

    // A new surface starts with a black pen.
    ImageSurface fresh(320, 240);
    const QImage first = draw(fresh, fresh);
    EXPECT_EQ(at(first, 0, 0), 0u);
}

TEST_F(FlakeImageTest, ASurfaceKeepsItsStateAcrossImages) {
    // As the window does: one surface, a new image for every draw.
    PainterSurface surface;
    QImage one(200, 150, QImage::Format_RGB32);
    surface.SetDevice(&one);
    {
        PortableRandom random(5);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, 200, 150, KeepProfileMode, settings, profile);
    }
    // Detached before the image is read; the pen stays with the surface, not with the device, so
    // its colour can still be asked for.
    surface.SetDevice(nullptr);
    const ColorRef lastTooth = surface.PenColor();
    settings.BgColor.SetItemIndex(-1);
    QImage two(200, 150, QImage::Format_RGB32);
    // A new QImage has undefined pixels. White makes sure that the corner checked below got its
    // colour from the draw.
    two.fill(Qt::white);
    surface.SetDevice(&two);
    {
        PortableRandom random(6);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, 200, 150, KeepProfileMode, settings, profile);
    }
    surface.SetDevice(nullptr);
    EXPECT_EQ(at(two, 199, 0), rgb(lastTooth));
    // With the height of 150, 0.6 rounds up to 1 and 4.29 rounds down to 4.
    EXPECT_EQ(surface.PenWidth(), 1);   // Round(150 / 250)
    EXPECT_EQ(surface.FontHeight(), 4); // Round(150 / 35)
}

} // namespace
} // namespace vrin
