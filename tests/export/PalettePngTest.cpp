// SPDX-License-Identifier: MIT
// The program's own PNG writing: the deflate stream decoded by zlib's inflate over inputs that
// reach every kind of token and block; the palette PNGs of flakes decoded by Qt and by ImageMagick
// to exactly the pixels drawn; a workspace that serves one file after another giving the bytes of
// files made each on its own.
#include <gtest/gtest.h>

#include <zlib.h>

#include <QImage>
#include <QImageReader>

#include <cstring>
#include <string>
#include <vector>

#include "Images.h"
#include "Programs.h"
#include "Recipes.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "base/Version.h"
#include "flake/FlakeNumber.h"
#include "flake/Random.h"
#include "output/FlakeExport.h"
#include "output/PalettePng.h"
#include "output/RowDeflate.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"

namespace vrin {
namespace {

QtToolkit toolkit;

// zlib's own inflate of the stream; throws where it is not a whole, valid zlib stream.
std::vector<uint8_t> Inflate(const std::string& stream, size_t expectedSize) {
    std::vector<uint8_t> out(expectedSize + 1);
    uLongf size = static_cast<uLongf>(out.size());
    const int result = uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                                  static_cast<uLong>(stream.size()));
    if (result != Z_OK) {
        throw std::runtime_error("inflate failed: " + std::to_string(result));
    }
    out.resize(size);
    return out;
}

struct DeflateRow {
    const char* name;
    size_t size;
    size_t rowStride;
    // The byte at place i, given the bytes before it.
    uint8_t (*byte)(const std::vector<uint8_t>& before, size_t i);
};

void PrintTo(const DeflateRow& row, std::ostream* out) {
    *out << row.name;
}

uint8_t Noise(size_t i) {
    uint64_t x = i * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint8_t>(x >> 32);
}

class RowDeflateTest : public ::testing::TestWithParam<DeflateRow> {};

// Every input comes back whole from zlib's inflate (which checks the Adler-32 sum as well), and
// a compressor that has served other data gives the same stream again.
TEST_P(RowDeflateTest, InflatesToTheSameBytes) {
    const DeflateRow& row = GetParam();
    std::vector<uint8_t> data;
    data.reserve(row.size);
    for (size_t i = 0; i < row.size; ++i) {
        data.push_back(row.byte(data, i));
    }
    RowDeflate deflate;
    std::string stream;
    deflate.Compress(data.data(), data.size(), row.rowStride, stream);
    EXPECT_EQ(Inflate(stream, data.size()), data);

    std::string other, again;
    deflate.Compress(reinterpret_cast<const uint8_t*>("abcabcabcabc"), 12, 3, other);
    deflate.Compress(data.data(), data.size(), row.rowStride, again);
    EXPECT_EQ(again, stream);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowDeflateTest,
    ::testing::Values(
        DeflateRow{"Empty", 0, 1, nullptr},
        DeflateRow{"OneByte", 1, 1, [](const auto&, size_t) -> uint8_t { return 7; }},
        DeflateRow{"TwoBytes", 2, 2, [](const auto&, size_t i) -> uint8_t { return i ? 9 : 7; }},
        // One value throughout: matches of 258 from the byte before, over many blocks' worth.
        DeflateRow{"OneLongRun", 3000000, 1601, [](const auto&, size_t) -> uint8_t { return 42; }},
        // No repeats at all: literals only, over several blocks, every byte value.
        DeflateRow{"Noise", 200000, 640, [](const auto&, size_t i) { return Noise(i); }},
        // Rows of noise, each the row above shifted by one (the neighbours above).
        DeflateRow{"ShiftedRows", 100000, 333,
                   [](const auto& before, size_t i) {
                       return i < 333 ? Noise(i) : before[i - 333 + (i / 333) % 3 - 1];
                   }},
        // A block of noise repeated exactly 32768 bytes later (the window's far edge), and once
        // 32769 bytes later, which is beyond it.
        DeflateRow{"WindowEdge", 140000, 1000,
                   [](const auto& before, size_t i) {
                       if (i >= 32768 && i < 40000) {
                           return before[i - 32768];
                       }
                       if (i >= 80000 && i < 90000) {
                           return before[i - 32769];
                       }
                       return Noise(i);
                   }},
        // Rows wider than the window: the row above is out of reach.
        DeflateRow{"RowsWiderThanTheWindow", 120000, 40000,
                   [](const auto& before, size_t i) {
                       return i < 40000 ? static_cast<uint8_t>(i / 100) : before[i - 40000];
                   }},
        // Runs of every length from 1 to 300 of alternating values, and short repeats.
        DeflateRow{"EveryRunLength", 50000, 97,
                   [](const auto&, size_t i) {
                       size_t run = 1, start = 0;
                       while (start + run <= i) {
                           start += run;
                           run = run % 300 + 1;
                       }
                       return static_cast<uint8_t>(run % 2 ? 3 : 200);
                   }},
        // A picture of few values: a background with strokes, as a flake's palette rows.
        DeflateRow{"Strokes", 641 * 479, 641,
                   [](const auto&, size_t i) -> uint8_t {
                       const size_t x = i % 641, y = i / 641;
                       if (x == 0) {
                           return 0;
                       }
                       const size_t d = (x * 3 + y * 7) % 97;
                       return d < 5 ? static_cast<uint8_t>(1 + (x / 40 + y / 30) % 200) : 201;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Adler32Test, AgreesWithZlib) {
    std::vector<uint8_t> data(200000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = i % 5 == 0 ? 0xFF : Noise(i);
    }
    for (const size_t size :
         {0u, 1u, 15u, 16u, 17u, 5535u, 5536u, 5537u, 5552u, 5553u, 11104u, 65521u, 200000u}) {
        for (const uint32_t start : {1u, 0xFFF0FFF0u % 65521u * 65537u, 0x12345678u % 65521u}) {
            EXPECT_EQ(Adler32(start, data.data(), size),
                      adler32(start, data.data(), static_cast<uInt>(size)))
                << size << " bytes from " << start;
        }
    }
}

struct FlakeRow {
    const char* name;
    int32_t width;
    int32_t height;
    bool transparent;
    FlakeRecipe recipe;
};

void PrintTo(const FlakeRow& row, std::ostream* out) {
    *out << row.name;
}

class FlakePngTest : public ::testing::TestWithParam<FlakeRow> {};

// The file Save As writes holds exactly the pixels of the draw, by Qt's reader and by
// ImageMagick's, in a palette, with the flake number and the program's name.
TEST_P(FlakePngTest, DecodesToThePixelsDrawn) {
    const FlakeRow& row = GetParam();
    test::WorkingFolder folder;
    ExportRequest request;
    request.width = row.width;
    request.height = row.height;
    request.transparent = row.transparent;
    request.flakeNumber = FormatFlakeNumber(row.recipe);
    SaveFlakeAs(toolkit, "flake.png", request, row.recipe);

    RecipeFlake flake(row.recipe);
    ImageSurface expected(row.width, row.height,
                          row.transparent ? ImageSurface::Start::Transparent
                                          : ImageSurface::Start::White);
    flake.Draw(expected, row.width, row.height, FlakeOptions{!row.transparent});
    const QImage drawn = expected.image().convertToFormat(QImage::Format_ARGB32);

    QImageReader reader("flake.png");
    EXPECT_EQ(reader.text("Software").toStdString(), std::string("Vrin ") + ProgramVersion);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(read.format(), QImage::Format_Indexed8);
    EXPECT_EQ(test::FirstDifference(drawn, read.convertToFormat(QImage::Format_ARGB32)), "")
        << "Qt";
    // ImageMagick's reading here gives RGB only, and its policy refuses rows beyond 16 K pixels.
    if (row.transparent || row.width > 16000) {
        return;
    }
    const auto identify = test::FindProgram("identify");
    if (!identify || !test::FindProgram("convert")) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    EXPECT_EQ(test::FirstDifference(drawn, test::ReadWithImageMagick("flake.png")), "")
        << "ImageMagick";
    const std::string verbose = test::OutputOf(*identify, {"-verbose", "flake.png"}).toStdString();
    EXPECT_NE(verbose.find("Flake Number: " + request.flakeNumber), std::string::npos) << verbose;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlakePngTest,
    ::testing::Values(
        FlakeRow{"Smallest", 16, 16, false, test::MakeRecipe(5, 0, 150, 60, 2, 0, 0)},
        FlakeRow{"OddSizeSkyBlue", 641, 479, false, test::MakeRecipe(77, 13, 255, 123, 4, 1, 1)},
        FlakeRow{"TallBlackDeep", 301, 1203, false, test::MakeRecipe(9, 59, 100, 200, 7, 3, 1)},
        FlakeRow{"LargeComb200", 1600, 1200, false,
                 test::MakeRecipe(20240611, 7, 200, 200, 3, 2, 1)},
        FlakeRow{"Transparent", 333, 257, true, test::MakeRecipe(31, 30, 180, 90, 3, 0, 1)},
        // Rows wider than deflate's window reach (32 K pixels): the row above is out of reach.
        FlakeRow{"WiderThanTheWindow", 33000, 40, false, test::MakeRecipe(3, 5, 220, 80, 2, 1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of more colours than a palette holds is left to the platform's encoder; one of
// exactly 256 still fits.
TEST(PalettePngTest, TakesAtMost256Colours) {
    raster::PixelBuffer buffer(64, 5);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            buffer.View().At(x, y) = raster::PixelOf(static_cast<uint8_t>(x + 64 * (y % 4)), 1, 2);
        }
    }
    PalettePng png;
    std::string out = "kept";
    ASSERT_TRUE(png.Encode(buffer.View(), false, {}, out));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(out), "png"));
    EXPECT_EQ(decoded.colorCount(), 256);
    EXPECT_EQ(decoded.pixel(63, 4), raster::PixelOf(63, 1, 2));

    buffer.View().At(3, 4) = raster::PixelOf(0, 0, 0);
    out = "kept";
    EXPECT_FALSE(png.Encode(buffer.View(), false, {}, out));
    EXPECT_EQ(out, "kept");
}

TEST(PalettePngTest, RefusesAKeyATextChunkCannotHold) {
    raster::PixelBuffer buffer(16, 16);
    PalettePng png;
    std::string out;
    for (const char* key : {"", " Lead", "Trail ", "Two  blanks", "Tab\tkey"}) {
        EXPECT_THROW(png.Encode(buffer.View(), false, {{key, "x"}}, out), VrinError) << key;
    }
    EXPECT_THROW(png.Encode(buffer.View(), false, {{"Key", std::string("a\0b", 3)}}, out),
                 VrinError);
    EXPECT_TRUE(png.Encode(buffer.View(), false, {{"Flake Number", "12-34"}}, out));
}

// One workspace serving a run of files of changing sizes and backgrounds, as a worker of a
// series does, gives each file exactly the bytes it has when made on its own.
TEST(ExportWorkspaceTest, GivesTheBytesOfFilesMadeEachOnItsOwn) {
    struct Step {
        int32_t width, height;
        bool transparent;
        ExportFormat format;
    };
    const Step steps[] = {
        {640, 480, false, ExportFormat::Png}, {640, 480, false, ExportFormat::Png},
        {640, 480, true, ExportFormat::Png},  {640, 480, true, ExportFormat::Png},
        {333, 777, false, ExportFormat::Png}, {333, 777, false, ExportFormat::Bmp},
        {640, 480, false, ExportFormat::Png}};
    ExportWorkspace workspace;
    PortableRandom random(99);
    for (size_t k = 0; k < std::size(steps); ++k) {
        const Step& step = steps[k];
        const FlakeRecipe recipe = test::MakeRecipe(
            static_cast<uint64_t>(random.Next(1000000)) + 1, random.Next(60),
            100 + random.Next(156), 60 + random.Next(141), 2, random.Next(4), random.Next(2));
        ExportRequest request;
        request.format = step.format;
        request.width = step.width;
        request.height = step.height;
        request.transparent = step.transparent;
        request.flakeNumber = FormatFlakeNumber(recipe);
        RecipeFlake reused(recipe), alone(recipe);
        EXPECT_EQ(FlakeFileBytes(toolkit, request, reused, workspace),
                  FlakeFileBytes(toolkit, request, alone))
            << "file " << k;
    }
}

} // namespace
} // namespace vrin
