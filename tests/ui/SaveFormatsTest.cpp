// SPDX-License-Identifier: MIT
// The Save As formats as both dialogs offer them, and the texts that refuse a name or a side.
#include "ui/SaveFormats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"

namespace vrin {
namespace {

// Checks the texts and choices behind saving an image: the formats on offer, the format taken from
// a file name, and the sides and memory figure for typed sizes. The functions under test are
// called directly with strings, so no dialog or file is opened. Names and sides run as tables of
// rows, where an empty optional marks input that must be refused and the refusal's wording is then
// compared in full. The tests share no state and can run in any order.
TEST(SaveFileTypesTest, TheFileDialogOffersPngFirstThenSvgPdfAndBmp) {
    std::vector<std::string> shown;
    std::vector<std::string> patterns;
    for (const ui::SaveFileType& type : ui::SaveFileTypes) {
        shown.emplace_back(type.description);
        patterns.push_back(ui::SaveFormatPattern(type.format));
    }
    // Whole vectors are compared, so a format added, dropped or moved in the list fails here and
    // in the patterns below.
    EXPECT_EQ(shown, (std::vector<std::string>{"PNG image (*.png)", "SVG drawing (*.svg)",
                                               "PDF document (*.pdf)", "Windows bitmap (*.bmp)"}));
    EXPECT_EQ(patterns, (std::vector<std::string>{"*.png", "*.svg", "*.pdf", "*.bmp"}));
    // Each type's pattern is the one its text shows.
    for (const ui::SaveFileType& type : ui::SaveFileTypes) {
        EXPECT_NE(
            std::string(type.description).find("(" + ui::SaveFormatPattern(type.format) + ")"),
            std::string::npos)
            << type.description;
    }
}

struct ChosenRow {
    const char* name;
    std::string fileName;
    // An optional keeps refusal apart from every real format, so no enum value has to stand for
    // it.
    std::optional<ui::SaveFormat> format; // nothing: refused
};

class ChosenSaveFormatTest : public ::testing::TestWithParam<ChosenRow> {};

TEST_P(ChosenSaveFormatTest, TheNameChosenGivesItsFormatOrIsRefused) {
    const ChosenRow& row = GetParam();
    if (row.format) {
        EXPECT_EQ(ui::ChosenSaveFormat(row.fileName), *row.format);
        return;
    }
    // FAIL records the failure and returns from the test body, so a name wrongly accepted does not
    // reach the handler. The handler takes VrinError; an exception of an unrelated type passes it
    // and googletest reports that as a failure.
    try {
        ui::ChosenSaveFormat(row.fileName);
        FAIL() << "accepted " << row.fileName;
    } catch (const VrinError& error) {
        EXPECT_EQ(std::string(error.what()), "Vrin saves PNG, SVG, PDF and BMP files, and \"" +
                                                 row.fileName +
                                                 "\" ends in none of .png, .svg, .pdf and .bmp");
    }
}

// The ending after the last dot decides, in either case: "a.b.bmp" is a bitmap, while
// "flake.png.txt" is refused although .png stands inside it.
INSTANTIATE_TEST_SUITE_P(
    Names, ChosenSaveFormatTest,
    ::testing::Values(ChosenRow{"png", "flake.png", ui::SaveFormat::Png},
                      ChosenRow{"upper_case_pdf", "FLAKE.PDF", ui::SaveFormat::Pdf},
                      ChosenRow{"bmp_after_dots", "a.b.bmp", ui::SaveFormat::Bmp},
                      ChosenRow{"svg", "x.Svg", ui::SaveFormat::Svg},
                      ChosenRow{"gif", "flake.gif", std::nullopt},
                      ChosenRow{"no_extension", "flake", std::nullopt},
                      ChosenRow{"extension_only_a_dot", "flake.", std::nullopt},
                      ChosenRow{"png_inside_the_name", "flake.png.txt", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SideRow {
    const char* name;
    std::string typed;
    std::optional<int32_t> side;
    // Left empty in rows whose side is accepted, where it is not compared.
    std::string refusal; // what the dialog says of it as the width
};

class SaveSideTest : public ::testing::TestWithParam<SideRow> {};

TEST_P(SaveSideTest, ASideIsTakenAsTypedOrRefusedSayingWhy) {
    const SideRow& row = GetParam();
    // Comparing the optionals covers both outcomes: a refused side must come back as nullopt, not
    // as zero or a clamped limit.
    EXPECT_EQ(ui::ParseSaveSide(row.typed), row.side);
    if (!row.side) {
        EXPECT_EQ(ui::SaveSideRefusal("width", row.typed), row.refusal);
    }
}

// Both limits are themselves accepted, and 15 and 1048577 just miss them. Digits too large for
// int32_t can still get the range message with the number as typed, as the 17 digits do; the 19
// digits get the whole-number message instead.
INSTANTIATE_TEST_SUITE_P(
    Sides, SaveSideTest,
    ::testing::Values(SideRow{"smallest", "16", 16, ""}, SideRow{"largest", "1048576", 1048576, ""},
                      SideRow{"blanks_around", " \t640 ", 640, ""},
                      SideRow{"below", "15", std::nullopt,
                              "The width 15 is outside 16 to 1048576 pixels."},
                      SideRow{"above", "1048577", std::nullopt,
                              "The width 1048577 is outside 16 to 1048576 pixels."},
                      SideRow{"far_above_kept_as_typed", "99999999999999999", std::nullopt,
                              "The width 99999999999999999 is outside 16 to 1048576 pixels."},
                      SideRow{"empty", "", std::nullopt,
                              "The width must be a whole number of 16 to 1048576 pixels."},
                      SideRow{"sign", "-640", std::nullopt,
                              "The width must be a whole number of 16 to 1048576 pixels."},
                      SideRow{"fraction", "64.5", std::nullopt,
                              "The width must be a whole number of 16 to 1048576 pixels."},
                      SideRow{"too_many_digits", "1234567890123456789", std::nullopt,
                              "The width must be a whole number of 16 to 1048576 pixels."}),
    [](const auto& info) { return std::string(info.param.name); });

// The figures fit four bytes a pixel and units of 1024: 640 x 480 x 4 is 1228800 bytes, 1.17 MB,
// shown as 1.2. The largest image takes 2^42 bytes, 4.0 TB, so the product needs 64 bits. A
// refused side, whether below the limit or no number, gives an empty text.
TEST(SaveSizeTextTest, TheDialogShowsTheLimitsAndTheMemoryOfTheSidesTyped) {
    EXPECT_EQ(ui::SaveSizeLimits(), "Each side 16 to 1048576 pixels");
    EXPECT_EQ(ui::SaveSizeMemory("16", "16"), "The image takes 1.0 KB of memory");
    EXPECT_EQ(ui::SaveSizeMemory("640", "480"), "The image takes 1.2 MB of memory");
    EXPECT_EQ(ui::SaveSizeMemory("1048576", "1048576"), "The image takes 4.0 TB of memory");
    EXPECT_EQ(ui::SaveSizeMemory("640", "15"), "");
    EXPECT_EQ(ui::SaveSizeMemory("x", "480"), "");
}

} // namespace
} // namespace vrin
