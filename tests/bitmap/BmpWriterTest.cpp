// SPDX-License-Identifier: MIT
// The BMP bytes of an image: header fields byte by byte, the stored rows, and the file decoded by
// Qt's reader and by ImageMagick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "Files.h"
#include "Images.h"
#include "Privileges.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "output/BmpWriter.h"
#include "qt/PainterSurface.h"

namespace vrin {
namespace {

const QRgb Red = qRgb(200, 16, 40);
const QRgb Blue = qRgb(10, 20, 230);

// 5 x 3, red on blue, no two rows alike and no symmetry, so that a flipped row order, a mirrored
// row or a swapped channel shows at once:
//   R B B B B
//   B R B B B
//   B B B B R   <- the bottom row, stored first
QImage twoColours() {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Blue);
    image.setPixel(0, 0, Red);
    image.setPixel(1, 1, Red);
    image.setPixel(4, 2, Red);
    return image;
}

// width x height pixels, every one a different colour.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(
                x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), (x * 7 + y * 13) % 256));
        }
    }
    return image;
}

std::string hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (const unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X ", b);
        out += two;
    }
    if (!out.empty()) {
        out.pop_back();
    }
    return out;
}

struct HeaderRow {
    const char* name;
    int32_t depth;
    uint32_t fileSize;
    uint32_t offset;
    uint32_t colorsUsed;
    uint32_t imageSize;
    const char* palette;        // the colour table's bytes
    const char* firstStoredRow; // the bottom row, padding included
};

void PrintTo(const HeaderRow& row, std::ostream* out) {
    *out << row.name;
}

class BmpHeaderTest : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(BmpHeaderTest, FieldsAndBottomRowByteByByte) {
    const HeaderRow& row = GetParam();
    const std::string bmp = BmpBytes(ImagePixels(twoColours()), row.depth);

    ASSERT_EQ(bmp.size(), row.fileSize);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(test::U32At(bmp, 2), row.fileSize);
    EXPECT_EQ(test::U16At(bmp, 6), 0u) << "reserved";
    EXPECT_EQ(test::U16At(bmp, 8), 0u) << "reserved";
    EXPECT_EQ(test::U32At(bmp, 10), row.offset);
    EXPECT_EQ(test::U32At(bmp, 14), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(test::U32At(bmp, 18), 5u) << "width";
    EXPECT_EQ(test::U32At(bmp, 22), 3u) << "height, positive: bottom-up";
    EXPECT_EQ(test::U16At(bmp, 26), 1u) << "planes";
    EXPECT_EQ(test::U16At(bmp, 28), static_cast<uint32_t>(row.depth)) << "bits per pixel";
    EXPECT_EQ(test::U32At(bmp, 30), 0u) << "BI_RGB";
    EXPECT_EQ(test::U32At(bmp, 34), row.imageSize) << "row size x height";
    EXPECT_EQ(test::U32At(bmp, 38), 0u) << "horizontal resolution";
    EXPECT_EQ(test::U32At(bmp, 42), 0u) << "vertical resolution";
    EXPECT_EQ(test::U32At(bmp, 46), row.colorsUsed);
    EXPECT_EQ(test::U32At(bmp, 50), 0u) << "important colours";
    EXPECT_EQ(hex(bmp.substr(54, row.offset - 54)), row.palette);
    const uint32_t rowSize = row.imageSize / 3;
    EXPECT_EQ(hex(bmp.substr(row.offset, rowSize)), row.firstStoredRow);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, BmpHeaderTest,
    ::testing::Values(
        HeaderRow{"Bits32", 32, 114, 54, 0, 60, "",
                  "E6 14 0A 00 E6 14 0A 00 E6 14 0A 00 E6 14 0A 00 28 10 C8 00"},
        HeaderRow{"Bits24", 24, 102, 54, 0, 48, "",
                  "E6 14 0A E6 14 0A E6 14 0A E6 14 0A 28 10 C8 00"},
        HeaderRow{"Bits16", 16, 90, 54, 0, 36, "", "5C 04 5C 04 5C 04 5C 04 45 64 00 00"},
        HeaderRow{"Bits8", 8, 86, 62, 2, 24, "28 10 C8 00 E6 14 0A 00", "01 01 01 01 00 00 00 00"},
        HeaderRow{"Bits4", 4, 74, 62, 2, 12, "28 10 C8 00 E6 14 0A 00", "11 11 00 00"},
        HeaderRow{"Bits1", 1, 74, 62, 2, 12, "28 10 C8 00 E6 14 0A 00", "F0 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels seen through a view whose rows lie further apart than their width (a part of a larger
// buffer) give the same file as the same pixels packed, and the pixels outside the view stay out.
TEST(BmpBytes, ReadsAViewRowByRowThroughItsStride) {
    raster::PixelBuffer wide(9, 4, raster::PixelOf(1, 2, 3));
    raster::PixelBuffer packed(5, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            const raster::Pixel p =
                raster::PixelOf(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y), 7);
            wide.View().At(x + 2, y + 1) = p;
            packed.View().At(x, y) = p;
        }
    }
    const raster::PixelView all = wide.View();
    const raster::ConstPixelView part(&all.At(2, 1), 5, 3, all.stride);
    for (const int32_t depth : {32, 24, 16, 8, 4, 1}) {
        EXPECT_EQ(hex(BmpBytes(part, depth)), hex(BmpBytes(packed.View(), depth))) << depth;
    }
}

TEST(BmpBytes, RefusesADepthTheFormatLacks) {
    for (const int32_t depth : {0, 2, 15, 48, -24}) {
        EXPECT_THROW(BmpBytes(ImagePixels(twoColours()), depth), VrinError) << depth;
    }
}

// An image and the colour each of its pixels should decode to.
struct Fixture {
    QImage image;
    std::function<QRgb(QRgb)> expected = [](QRgb c) { return c; };
};

Fixture few() {
    return {twoColours()};
}
Fixture many() {
    return {gradient(21, 15)};
} // 315 colours, every row padded at 24 bits

// `frequent` colours far apart, each on two pixels, and `rare` near copies of the first ones
// (the lowest bit of each channel flipped), one pixel each. Where the colour table cannot hold
// them all, the frequent ones are kept and a rare pixel is stored as its frequent neighbour.
Fixture frequentAndRare(int frequent, int rare) {
    std::vector<QRgb> base;
    for (int r = 0; r < 4 && static_cast<int>(base.size()) < frequent; ++r) {
        for (int g = 0; g < 8 && static_cast<int>(base.size()) < frequent; ++g) {
            for (int b = 0; b < 8 && static_cast<int>(base.size()) < frequent; ++b) {
                base.push_back(qRgb(255 - r * 85, g * 36, 252 - b * 36));
            }
        }
    }
    std::vector<QRgb> pixels;
    for (int i = 0; i < rare; ++i) { // the rare ones come first, so that order alone cannot help
        pixels.push_back(base[static_cast<size_t>(i)] ^ 0x010101u);
    }
    for (const QRgb c : base) {
        pixels.insert(pixels.end(), 2, c);
    }
    const int width = 24;
    const int height = (static_cast<int>(pixels.size()) + width - 1) / width;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(base[0]);
    for (size_t i = 0; i < pixels.size(); ++i) {
        image.setPixel(static_cast<int>(i) % width, static_cast<int>(i) / width, pixels[i]);
    }
    const auto frequentSet = std::make_shared<std::set<QRgb>>(base.begin(), base.end());
    return {image, [frequentSet](QRgb c) {
                return frequentSet->count(c) != 0 ? c : (c ^ 0x010101u) | 0xFF000000u;
            }};
}

Fixture allKept(Fixture fixture) {
    fixture.expected = [](QRgb c) { return c; };
    return fixture;
}

struct DecodeRow {
    const char* name;
    std::function<Fixture()> fixture;
    int32_t depth;
    uint8_t mask = 0xFF; // the bits of each channel that must agree: 0xF8 for 5-bit channels
};

void PrintTo(const DecodeRow& row, std::ostream* out) {
    *out << row.name;
}

class BmpDecodeTest : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(BmpDecodeTest, IndependentReadersSeeTheImage) {
    const DecodeRow& row = GetParam();
    test::WorkingFolder folder;
    const Fixture fixture = row.fixture();
    const QImage& source = fixture.image;
    test::WriteBytes("image.bmp", BmpBytes(ImagePixels(source), row.depth));

    QImage expected = source.copy();
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            expected.setPixel(x, y, fixture.expected(source.pixel(x, y)));
        }
    }
    const QImage byQt = test::ReadWithQt("image.bmp");
    ASSERT_FALSE(byQt.isNull());
    EXPECT_EQ(test::FirstDifference(expected, byQt, row.mask), "") << "Qt";

    if (!test::ImageMagickTool("identify") || !test::ImageMagickTool("convert")) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    EXPECT_EQ(test::IdentifyWithImageMagick("image.bmp"),
              "BMP3 " + std::to_string(source.width()) + " " + std::to_string(source.height()));
    EXPECT_EQ(test::FirstDifference(expected, test::ReadWithImageMagick("image.bmp"), row.mask), "")
        << "ImageMagick";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BmpDecodeTest,
    ::testing::Values(
        DecodeRow{"TwoColoursAt32", few, 32}, DecodeRow{"TwoColoursAt24", few, 24},
        DecodeRow{"TwoColoursAt16", few, 16, 0xF8}, DecodeRow{"TwoColoursAt8", few, 8},
        DecodeRow{"TwoColoursAt4", few, 4}, DecodeRow{"TwoColoursAt1", few, 1},
        DecodeRow{"ManyColoursAt32", many, 32}, DecodeRow{"ManyColoursAt24", many, 24},
        DecodeRow{"ManyColoursAt16", many, 16, 0xF8},
        DecodeRow{"ManyColoursFitAt8", [] { return allKept(frequentAndRare(200, 56)); }, 8},
        DecodeRow{"TooManyAt8KeepTheFrequent", [] { return frequentAndRare(256, 44); }, 8},
        DecodeRow{"TooManyAt4KeepTheFrequent", [] { return frequentAndRare(16, 5); }, 4},
        DecodeRow{"TooManyAt1KeepTheFrequent", [] { return frequentAndRare(2, 2); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the table is too small, a colour that is rare but unlike all others (black text on a pale
// flake) keeps an entry of its own, and the pale colours stay pale.
TEST(BmpBytes, ARareColourUnlikeTheRestKeepsItsEntry) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int i = 0; i < 30; ++i) { // 30 pale cyans, 20 pixels each
        for (int x = 0; x < 20; ++x) {
            image.setPixel(x, i, qRgb(150 + 3 * i, 238, 255));
        }
    }
    for (int x = 30; x < 35; ++x) { // five black pixels
        image.setPixel(x, 0, qRgb(0, 0, 0));
    }
    test::WorkingFolder folder;
    test::WriteBytes("image.bmp", BmpBytes(ImagePixels(image), 4));
    const QImage decoded = test::ReadWithQt("image.bmp");
    ASSERT_EQ(decoded.size(), image.size());
    EXPECT_EQ(decoded.pixel(30, 0) & 0xFFFFFF, 0x000000u) << "the black pixels lost their entry";
    EXPECT_EQ(decoded.pixel(39, 29) & 0xFFFFFF, 0xFFFFFFu);
    for (int i = 0; i < 30; ++i) {
        EXPECT_LE(std::abs(qRed(decoded.pixel(0, i)) - qRed(image.pixel(0, i))), 6) << "row " << i;
        EXPECT_EQ(qGreen(decoded.pixel(0, i)), 238) << "row " << i;
    }
}

} // namespace
} // namespace vrin
