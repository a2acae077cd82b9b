// SPDX-License-Identifier: MIT
// The window's Save As request without the window, as a BMP file: any size holds the flake as the
// renderer draws it with the kept profile, read back by Qt and by ImageMagick; a taken name is
// replaced only where the dialog asked; sizes outside the bounds are refused with nothing written.
// The other formats are tested in tests/export.
#include <gtest/gtest.h>

#include <filesystem>

#include "Files.h"
#include "Images.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "output/FlakeExport.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"

// Under AddressSanitizer an allocation too large for memory fails as it does without it (the
// allocator returns null) instead of stopping the program, so that the out-of-resources case
// below is the program's own. Unused in other builds.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace vrin {
namespace {

using ui::SaveAsRequest;

// Built during static initialisation, before main makes the application object, so nothing in its
// construction may need that object.
QtToolkit toolkit;

constexpr uint64_t ProfileSeed = 4242;
constexpr uint64_t ColourSeed = 99;

// The profile is made once, in the constructor, from a fixed seed. save() and drawn() then both
// work from this one profile, which is why a saved file can be compared pixel by pixel with a
// fresh drawing.
class SaveAsTest : public test::WorkingFolderTest {
  protected:
    SaveAsTest() {
        PortableRandom random(ProfileSeed);
        // The source is in force only until the constructor ends. Each later draw sets its own, so
        // the colours do not depend on how many numbers the profile used.
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(settings.Comb.GetValue());
    }

    // Starts the generator again at ColourSeed for each call. drawn() does the same, so both take
    // the same tooth colours in the same order; with differing seeds the outlines would agree and
    // the colours would not.
    void save(const SaveAsRequest& request) {
        PortableRandom random(ColourSeed);
        ScopedRandomSource scoped(random);
        CurrentFlake flake(settings, profile);
        SaveFlakeAs(toolkit, request, flake, "");
    }

    QImage drawn(int32_t width, int32_t height) {
        PortableRandom random(ColourSeed);
        ScopedRandomSource scoped(random);
        ImageSurface surface(width, height);
        DrawFlake(surface, width, height, KeepProfileMode, settings, profile);
        // The surface ends with this function, so the caller gets a deep copy with pixels of its
        // own.
        return surface.image().copy();
    }

    // Leaves replaceExisting and transparent at their defaults. The taken-name test relies on that
    // default being a refusal.
    static SaveAsRequest bmp(const std::string& path, int32_t width, int32_t height) {
        SaveAsRequest request;
        request.path = path;
        request.format = ui::SaveFormat::Bmp;
        request.width = width;
        request.height = height;
        return request;
    }

    FlakeSettings settings;
    ArmProfile profile;
};

struct SizeRow {
    const char* name;
    int32_t width;
    int32_t height;
};

class SaveAsSizeTest : public SaveAsTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(SaveAsSizeTest, BmpHoldsTheFlakeAtAnySize) {
    const SizeRow row = GetParam();
    save(bmp("flake.BMP", row.width, row.height));
    const QImage expected = drawn(row.width, row.height);
    EXPECT_EQ(test::FirstDifference(expected, test::ReadWithQt("flake.BMP")), "");
    // Qt's reading is checked on every machine, ImageMagick's only where its identify tool is
    // found, so a missing tool does not fail the test.
    if (test::ImageMagickTool("identify")) {
        EXPECT_EQ(test::IdentifyWithImageMagick("flake.BMP"),
                  "BMP3 " + std::to_string(row.width) + " " + std::to_string(row.height));
        EXPECT_EQ(test::FirstDifference(expected, test::ReadWithImageMagick("flake.BMP")), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveAsSizeTest,
                         ::testing::Values(SizeRow{"smallest", 16, 16},
                                           SizeRow{"odd_and_tall", 37, 211},
                                           SizeRow{"none_of_the_five", 1000, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveAsTest, ATakenNameIsReplacedOnlyWhereTheDialogAsked) {
    test::WriteBytes("taken.bmp", "old");
    SaveAsRequest request = bmp("taken.bmp", 40, 30);
    // The same request is sent twice and differs only in replaceExisting, so the flag alone
    // decides between the error and the new file. The old bytes are read in between, to show that
    // the refusal did not truncate them.
    EXPECT_THROW(save(request), FileCreateError);
    EXPECT_EQ(test::ReadBytes("taken.bmp"), "old");

    request.replaceExisting = true;
    save(request);
    EXPECT_EQ(test::FirstDifference(drawn(40, 30), test::ReadWithQt("taken.bmp")), "");
    // Comparing the whole listing also shows that no temporary file stays beside the result.
    EXPECT_EQ(test::Listing(), (std::set<std::string>{"f taken.bmp"}));
}

struct RefusedRow {
    const char* name;
    ui::SaveFormat format;
    int32_t width;
    int32_t height;
    bool transparent;
    const char* message;
};

class SaveAsRefusedTest : public SaveAsTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(SaveAsRefusedTest, NothingIsWritten) {
    const RefusedRow row = GetParam();
    SaveAsRequest request =
        bmp("refused." + std::string(ui::SaveFormatExtension(row.format)), row.width, row.height);
    request.format = row.format;
    request.transparent = row.transparent;
    try {
        save(request);
        // FAIL records the failure and returns at once, so the listing below is reached only after
        // a refusal.
        FAIL() << "saved";
    } catch (const VrinError& e) {
        EXPECT_EQ(std::string(e.what()), row.message);
    }
    EXPECT_TRUE(test::Listing().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SaveAsRefusedTest,
    ::testing::Values(
        RefusedRow{"width_below_16", ui::SaveFormat::Bmp, 15, 100, false,
                   "The size 15 x 100 is outside 16 x 16 to 1048576 x 1048576 pixels"},
        RefusedRow{"height_above_the_bound", ui::SaveFormat::Bmp, 100, (1 << 20) + 1, false,
                   "The size 100 x 1048577 is outside 16 x 16 to 1048576 x 1048576 pixels"},
        RefusedRow{"transparent_bmp", ui::SaveFormat::Bmp, 100, 100, true,
                   "A BMP file has no transparent background"}),
    [](const auto& info) { return std::string(info.param.name); });

// A PNG, which holds any size: a BMP this large is refused first for its format.
TEST_F(SaveAsTest, AnImageTooLargeForMemoryIsOutOfResources) {
    // 1 << 20 is the largest side allowed, so the size check passes and the failure comes from
    // memory: 1048576 x 1048576 pixels at 4 bytes are 4398046511104 bytes.
    ui::SaveAsRequest request = bmp("huge.png", 1 << 20, 1 << 20);
    request.format = ui::SaveFormat::Png;
    EXPECT_THROW(save(request), OutOfResourcesError);
    EXPECT_TRUE(test::Listing().empty());
}

struct NameRow {
    const char* name;
    const char* fileName;
    std::optional<ui::SaveFormat> format;
};

class SaveFormatOfNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(SaveFormatOfNameTest, TheExtensionNamesTheFormat) {
    // Only a dot after the last slash counts, and of several the last one: "my.flake.v2.pdf" gives
    // Pdf, while "/tmp/v1.png/flake" gives no format.
    EXPECT_EQ(ui::SaveFormatOfName(GetParam().fileName), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveFormatOfNameTest,
    ::testing::Values(NameRow{"png", "/tmp/a.png", ui::SaveFormat::Png},
                      NameRow{"upper_case_svg", "Flake.SVG", ui::SaveFormat::Svg},
                      NameRow{"pdf_after_dots", "my.flake.v2.pdf", ui::SaveFormat::Pdf},
                      NameRow{"bmp", "x.Bmp", ui::SaveFormat::Bmp},
                      NameRow{"jpeg", "x.jpg", std::nullopt},
                      NameRow{"no_extension", "flake", std::nullopt},
                      NameRow{"dot_in_the_folder_only", "/tmp/v1.png/flake", std::nullopt},
                      NameRow{"extension_alone_after_the_dot", "x.", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
