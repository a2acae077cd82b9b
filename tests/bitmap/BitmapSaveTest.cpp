// SPDX-License-Identifier: MIT
// Save Bitmap without the window: the file's size, depth and pixels against the flake drawn
// independently, the kept profile, and the failures (no size chosen, a full disk, a folder that
// cannot be written).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "Files.h"
#include "Images.h"
#include "Privileges.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "output/BitmapDepth.h"
#include "output/BitmapExport.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

// The platform the saves ask for images and the display depth.
QtToolkit toolkit;

// A fixed seed gives the tests the same profile in each run, so the pixel counts and overlap
// fractions below can be stated as limits.
constexpr uint64_t ProfileSeed = 20240611;
constexpr uint64_t ColourSeed = 777;

// A fresh working folder, default settings and the profile of a Test Draw made with a fixed seed.
class SaveTest : public ::testing::Test {
  protected:
    // The generator is declared before the scoped source, so it outlives it. The source is
    // withdrawn when the constructor ends, and later drawing needs a source of its own.
    SaveTest() {
        PortableRandom random(ProfileSeed);
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(settings.Comb.GetValue());
    }

    // Saves with the tooth colours drawn from `seed`.
    std::string save(int32_t depth, uint64_t seed = ColourSeed) {
        // A new generator per call restarts the colour sequence: two calls with the same seed draw
        // the same tooth colours, and drawn() with that seed matches the file.
        PortableRandom random(seed);
        ScopedRandomSource scoped(random);
        return SaveFlakeBitmapAtDepth(toolkit, settings, profile, depth);
    }

    // The flake as the renderer draws it on an image of that size, colours drawn from `seed`.
    QImage drawn(int32_t width, int32_t height, uint64_t seed = ColourSeed) {
        PortableRandom random(seed);
        ScopedRandomSource scoped(random);
        ImageSurface surface(width, height);
        DrawFlake(surface, width, height, KeepProfileMode, settings, profile);
        // The copy owns its pixels, since the surface is destroyed on return.
        return surface.image().copy();
    }

    // Declared first, so the working folder has changed before the other members are built and is
    // removed after they are gone.
    test::WorkingFolder folder;
    FlakeSettings settings;
    ArmProfile profile;
};

// One save: the position in the size list, the pixel size it must lead to, and the bits per pixel
// asked for.
struct FileRow {
    const char* name;
    int32_t sizeIndex;
    int32_t width;
    int32_t height;
    int32_t depth;
};

void PrintTo(const FileRow& row, std::ostream* out) {
    *out << row.name;
}

// SaveTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class SavedFileTest : public SaveTest, public ::testing::WithParamInterface<FileRow> {};

TEST_P(SavedFileTest, HoldsTheFlakeAtTheChosenSizeAndDepth) {
    const FileRow& row = GetParam();
    settings.BitmapSize.SetItemIndex(row.sizeIndex);
    ASSERT_EQ(save(row.depth), "Vrin001.Bmp");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Vrin001.Bmp"});

    const std::string bytes = test::ReadBytes("Vrin001.Bmp");
    // The BMP file header takes 14 bytes and the info header 40. A shorter file stops the test
    // here, before the fields are read.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(test::U32At(bytes, 18), static_cast<uint32_t>(row.width));
    EXPECT_EQ(test::U32At(bytes, 22), static_cast<uint32_t>(row.height));
    EXPECT_EQ(test::U16At(bytes, 28), static_cast<uint32_t>(row.depth));

    // At 16 bits a channel keeps five bits, so the lowest three are left out of the comparison:
    // 230 (0xE6) counts as 0xE0. The other depths must agree exactly.
    const uint8_t mask = row.depth == 16 ? 0xF8 : 0xFF;
    const QImage expected = drawn(row.width, row.height);
    EXPECT_EQ(test::FirstDifference(expected, test::ReadWithQt("Vrin001.Bmp"), mask), "") << "Qt";
    // The skip comes after the Qt comparison, so a difference found there still fails the test on
    // a machine without ImageMagick.
    if (!test::ImageMagickTool("identify") || !test::ImageMagickTool("convert")) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    EXPECT_EQ(test::FirstDifference(expected, test::ReadWithImageMagick("Vrin001.Bmp"), mask), "")
        << "ImageMagick";
}

// Small8 is compared with the full mask, so it needs a flake of no more than 256 colours at 320 x
// 240, the limit of an 8-bit colour table.
INSTANTIATE_TEST_SUITE_P(
    Rows, SavedFileTest,
    ::testing::Values(FileRow{"Small24", 0, 320, 240, 24}, FileRow{"Small32", 0, 320, 240, 32},
                      FileRow{"Small16", 0, 320, 240, 16}, FileRow{"Small8", 0, 320, 240, 8},
                      FileRow{"Medium24", 1, 640, 480, 24}, FileRow{"Large24", 2, 800, 600, 24},
                      FileRow{"Larger24", 3, 1200, 900, 24},
                      FileRow{"Largest24", 4, 1600, 1200, 24},
                      FileRow{"Largest32", 4, 1600, 1200, 32},
                      FileRow{"Largest16", 4, 1600, 1200, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, TwoSavesKeepTheShapeAndDrawNewToothColours) {
    // One generator serves both saves, so the second goes on where the first stopped. save() would
    // restart the seed and give the same colours twice.
    PortableRandom random(ColourSeed);
    ScopedRandomSource scoped(random);
    ASSERT_EQ(SaveFlakeBitmapAtDepth(toolkit, settings, profile, 24), "Vrin001.Bmp");
    ASSERT_EQ(SaveFlakeBitmapAtDepth(toolkit, settings, profile, 24), "Vrin002.Bmp");

    const QImage first = test::ReadWithQt("Vrin001.Bmp");
    const QImage second = test::ReadWithQt("Vrin002.Bmp");
    // The bottom right pixel stands for the background, so nothing may be drawn in that corner.
    const QRgb background = first.pixel(first.width() - 1, first.height() - 1);
    const auto outline = test::Shape(first, background);
    // Two blank images would also have equal outlines; the lower limit rules that out.
    EXPECT_GT(outline.size(), 10000u);
    EXPECT_EQ(outline, test::Shape(second, background));
    EXPECT_NE(test::FirstDifference(first, second), "") << "the tooth colours were not drawn anew";
}

// Fraction of the pixels of `of` that lie within one pixel of a pixel of `in`.
double covered(const std::set<std::pair<int, int>>& of, const std::set<std::pair<int, int>>& in) {
    size_t hits = 0;
    for (const auto& [x, y] : of) {
        bool near = false;
        // Looks at the 3 x 3 block around the point and stops at the first hit. (10, 10) counts
        // when `in` holds (11, 9), but not when its nearest point is (12, 10).
        for (int dy = -1; dy <= 1 && !near; ++dy) {
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                near = in.count({x + dx, y + dy}) != 0;
            }
        }
        hits += near ? 1 : 0;
    }
    // An empty `of` gives 0 instead of dividing by zero, so a blank image cannot pass a lower
    // limit.
    return of.empty() ? 0.0 : static_cast<double>(hits) / static_cast<double>(of.size());
}

// The points of `pixels` turned by `degrees` (clockwise on the image) about (c, c).
std::set<std::pair<int, int>> turned(const std::set<std::pair<int, int>>& pixels, double degrees,
                                     int c) {
    // With y growing downwards, a positive angle turns clockwise. About c = 240, the point (340,
    // 240) turned by 30 degrees has dx = 100 and dy = 0 and lands on (327, 290).
    const double a = degrees * M_PI / 180.0;
    std::set<std::pair<int, int>> out;
    for (const auto& [x, y] : pixels) {
        const double dx = x - c;
        const double dy = y - c;
        // Rounding can put two points on one pixel and leave gaps between others, which is why
        // covered() accepts a neighbour.
        out.emplace(static_cast<int>(std::lround(c + dx * std::cos(a) - dy * std::sin(a))),
                    static_cast<int>(std::lround(c + dx * std::sin(a) + dy * std::cos(a))));
    }
    return out;
}

TEST_F(SaveTest, ATurnChangedAfterTheTestDrawRotatesTheSavedFlake) {
    settings.Information.SetItemIndex(1); // no text: only the flake itself turns
    settings.BitmapSize.SetItemIndex(1);  // 640*480: centre (240, 240)
    save(24);
    // Between the two saves the turn alone changes: the profile is not generated again and the
    // colour seed is the same.
    settings.Turn.SetValue(30);
    save(24);

    const QImage atZero = test::ReadWithQt("Vrin001.Bmp");
    const QImage atThirty = test::ReadWithQt("Vrin002.Bmp");
    const QRgb background = atZero.pixel(639, 479);
    const auto zero = test::Shape(atZero, background);
    const auto thirty = test::Shape(atThirty, background);
    ASSERT_FALSE(zero.empty());
    // Turned by 30 degrees, the first flake lies on the second (the same profile); unturned, or
    // turned by other angles, about a quarter of it misses (the dense core always overlaps).
    EXPECT_GT(covered(thirty, turned(zero, 30, 240)), 0.97);
    // These two are the counter-checks: without them, a shape that looks alike at several angles
    // would also pass the limit of 0.97.
    EXPECT_LT(covered(thirty, zero), 0.8);
    EXPECT_LT(covered(thirty, turned(zero, 15, 240)), 0.8);
}

TEST_F(SaveTest, NoSizeChosenIsTheListIndexErrorAndWritesNothing) {
    settings.BitmapSize.SetItemIndex(-1);
    // The second round shows that a failed save leaves the settings in a state that gives the same
    // error again.
    for (int click = 1; click <= 2; ++click) {
        try {
            save(24);
            // Reached when save() returns normally. ADD_FAILURE does not end the test, so the
            // folder is still checked.
            ADD_FAILURE() << "no error on click " << click;
        } catch (const ListIndexError& error) {
            EXPECT_EQ(error.Index(), -1);
            EXPECT_NE(std::string(error.what()).find("(-1)"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(folder.entries().empty());
    }
}

TEST_F(SaveTest, AFolderHoldingTheFirstNameIsPassedOver) {
    // The name is taken by a folder, not a file, and the save must still move on to the next
    // number.
    fs::create_directory("Vrin001.Bmp");
    EXPECT_EQ(save(24), "Vrin002.Bmp");
    EXPECT_FALSE(test::ReadWithQt("Vrin002.Bmp").isNull());
}

TEST_F(SaveTest, AFullDiskLeavesNoPartialFile) {
    fs::create_directory("disk");
    // The mount point is given by its full path, so unmounting does not depend on the working
    // folder. ScopedChdir is built later and therefore undone first, which leaves the disk before
    // it is unmounted.
    test::ScopedTmpfs disk(folder.path() + "/disk", "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.error();
    }
    test::ScopedChdir into("disk");
    settings.BitmapSize.SetItemIndex(0);
    // At 1 bit a row of 320 pixels takes 40 bytes: 40 x 240 = 9 600, plus 54 for the headers and 8
    // for two colour table entries.
    ASSERT_EQ(save(1), "Vrin001.Bmp"); // 9 662 bytes: fits
    settings.BitmapSize.SetItemIndex(4);
    // A row of 1600 pixels takes 4 800 bytes, and 1 200 rows plus 54 make the size, far above the
    // 65 536 bytes of the disk.
    EXPECT_THROW(save(24), StreamWriteError); // 5 760 054 bytes: does not
    std::vector<std::string> names;
    // folder.entries() would list the outer folder, so the disk is read through the working
    // folder.
    for (const auto& entry : fs::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Vrin001.Bmp"});
    EXPECT_EQ(test::ReadWithQt("Vrin001.Bmp").size(), QSize(320, 240)) << "the whole file stays";
}

TEST_F(SaveTest, AFolderWithoutWriteAccessIsTheCreationErrorNamingTheFile) {
    fs::create_directory("locked");
    // Mode 0555 lets a user list and enter the folder but not create files in it.
    ASSERT_EQ(::chmod("locked", 0555), 0);
    // Entered before access is lowered: mkdtemp makes the outer folder with mode 0700, so another
    // user could not reach this one by its path.
    test::ScopedChdir into("locked");
    try {
        // Lives inside the try block, so normal access is back before the handler and the final
        // check run.
        test::ScopedAccessAsNobody nobody;
        save(24);
        ADD_FAILURE() << "no error";
    } catch (const FileCreateError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Vrin001.Bmp\""), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_empty("."));
}

struct ScreenRow {
    const char* name;
    int32_t screenDepth;
    int32_t bitmapDepth;
};

void PrintTo(const ScreenRow& row, std::ostream* out) {
    *out << row.name;
}

class ScreenDepthTest : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(ScreenDepthTest, GivesTheSmallestBmpDepthThatHoldsIt) {
    EXPECT_EQ(BitmapDepthForScreen(GetParam().screenDepth), GetParam().bitmapDepth);
}

// 15 and 30 are not BMP depths and go up to 16 and 32. A depth of 0, where there is no display,
// gives 24.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenDepthTest,
    ::testing::Values(ScreenRow{"NoDisplay", 0, 24}, ScreenRow{"Monochrome", 1, 1},
                      ScreenRow{"SixteenColours", 4, 4}, ScreenRow{"Palette", 8, 8},
                      ScreenRow{"HighColour555", 15, 16}, ScreenRow{"HighColour565", 16, 16},
                      ScreenRow{"TrueColour", 24, 24}, ScreenRow{"TrueColourPadded", 32, 32},
                      ScreenRow{"DeepColour", 30, 32}),
    [](const auto& info) { return std::string(info.param.name); });

// Run once without a display (offscreen) and once on an X server of each depth, which sets
// VRIN_TEST_SCREEN_DEPTH to the depth it was started with.
TEST_F(SaveTest, TheFileDepthFollowsTheDisplay) {
    const QByteArray screen = qgetenv("VRIN_TEST_SCREEN_DEPTH");
    const int32_t expected = screen.isEmpty() ? 24 : BitmapDepthForScreen(screen.toInt());
    // Makes sure that the run really uses the X server of the stated depth; otherwise the checks
    // below would say nothing about it.
    if (!screen.isEmpty()) {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_EQ(QGuiApplication::primaryScreen()->depth(), screen.toInt());
    }
    EXPECT_EQ(BitmapDepthForScreen(toolkit.DisplayDepth()), expected);

    settings.BitmapSize.SetItemIndex(0);
    PortableRandom random(ColourSeed);
    {
        // The inner block ends this source before drawn() sets up its own from the same seed.
        ScopedRandomSource scoped(random);
        ASSERT_EQ(SaveFlakeBitmap(toolkit, settings, profile), "Vrin001.Bmp");
    }
    EXPECT_EQ(test::U16At(test::ReadBytes("Vrin001.Bmp"), 28), static_cast<uint32_t>(expected));
    const uint8_t mask = expected == 16 ? 0xF8 : 0xFF;
    EXPECT_EQ(test::FirstDifference(drawn(320, 240), test::ReadWithQt("Vrin001.Bmp"), mask), "");
}

} // namespace
} // namespace vrin
