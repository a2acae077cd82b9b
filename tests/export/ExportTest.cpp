// SPDX-License-Identifier: MIT
// Save As through the one export entry point, each file read back by a reader that is not ours:
// its size, whether its background is transparent, the six-fold symmetry of the flake, the
// flake number in its metadata; and the failures, which leave nothing behind.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "Files.h"
#include "FlakeImage.h"
#include "Images.h"
#include "Privileges.h"
#include "Programs.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "base/Version.h"
#include "flake/FlakeNumber.h"
#include "flake/Random.h"
#include "output/ExportMemory.h"
#include "output/FlakeExport.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"
#include "raster/PixelBuffer.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

// Shared by the tests of this file and built during static initialisation, before main makes the
// application object, so its construction may not need that object.
QtToolkit toolkit;

using FileTest = test::WorkingFolderTest;

// Default settings but Core 3, as the window shows them after its first start.
FlakeRecipe TestRecipe() {
    // A fixed State gives the same flake on each run. Every call returns an equal recipe, so a
    // test may call this again for a second save or for the expected number.
    FlakeRecipe recipe;
    recipe.State = 20240611;
    recipe.Core = 3;
    return recipe;
}

// A ColorRef is not compared with Qt's QRgb directly: the tests take it apart with RedOf, GreenOf
// and BlueOf or convert it with ToRgb. It has to equal the background of the default settings,
// since the opaque rows look for it in the corner.
constexpr ColorRef SkyBlue = 0xFFAA00;

// Where the tool is missing the row cannot be checked: skipped, saying which tool.
std::string Tool(const char* name) {
    const auto path = test::FindProgram(name);
    // A missing program becomes an empty string, which the parameterised tests check with empty()
    // before they skip.
    return path ? *path : std::string();
}

// The file as the format's independent reader draws it, as ARGB32.
QImage ReadBack(ExportFormat format, bool transparent, const std::string& file) {
    // SVG and PDF go through an outside program that leaves a PNG in the working folder, and that
    // PNG is then loaded. Every branch converts to ARGB32, whose colours are not multiplied by
    // alpha, so the tests can judge colour and opacity separately.
    switch (format) {
    case ExportFormat::Bmp:
    case ExportFormat::Png: {
        QImageReader reader(QString::fromStdString(file));
        return reader.read().convertToFormat(QImage::Format_ARGB32);
    }
    case ExportFormat::Svg:
        // No size is passed, so the picture comes out at the size the SVG itself states. A wrong
        // size in the file therefore shows up in the caller's size check.
        test::OutputOf(Tool("rsvg-convert"),
                       {"-f", "png", "-o", "svg-read.png", QString::fromStdString(file)});
        return QImage("svg-read.png").convertToFormat(QImage::Format_ARGB32);
    case ExportFormat::Pdf: {
        // At 72 dots per inch one PDF point becomes one pixel, so a 640 x 480 point page reads
        // back as 640 x 480 pixels. With -singlefile no page number is added to the name, which
        // makes the output exactly pdf-read.png.
        QStringList arguments{"-png", "-singlefile", "-r", "72"};
        if (transparent) {
            arguments << "-transp";
        }
        arguments << QString::fromStdString(file) << "pdf-read";
        test::OutputOf(Tool("pdftocairo"), arguments);
        return QImage("pdf-read.png").convertToFormat(QImage::Format_ARGB32);
    }
    }
    // A null image has the size 0 x 0, so the callers' size assertion stops the test before any
    // pixel is read.
    return QImage();
}

// The image as the symmetry measure sees it: the background (transparent, or within a small
// distance of the background colour, where a reader smoothed the edges) as one colour.
test::PixelReader FigureOf(const QImage& image, bool transparent) {
    // The image is captured by reference, so it must outlive the returned reader. The caller keeps
    // it in a local variable for that reason and does not pass a temporary.
    return [&image, transparent](int32_t x, int32_t y) -> ColorRef {
        const QRgb p = image.pixel(x, y);
        if (transparent) {
            // An antialiased edge pixel goes to the side it is nearer to: alpha 127 counts as
            // background, alpha 128 as figure. The value 0xFFFFFFFF is the background mark that
            // the caller also hands to Asymmetry, so the two must be changed together.
            return qAlpha(p) < 128 ? 0xFFFFFFFFu : RgbColor(qRed(p), qGreen(p), qBlue(p));
        }
        // The sum of the three channel differences. A pixel off by 10, 5 and 20 has distance 35
        // and counts as background; one off by 20 in each channel has 60 and belongs to the
        // figure.
        const int distance = std::abs(qRed(p) - RedOf(SkyBlue)) +
                             std::abs(qGreen(p) - GreenOf(SkyBlue)) +
                             std::abs(qBlue(p) - BlueOf(SkyBlue));
        return distance < 48 ? 0xFFFFFFFFu : RgbColor(qRed(p), qGreen(p), qBlue(p));
    };
}

// The flake number as the file's metadata holds it, read by an independent reader.
std::string NumberInMetadata(ExportFormat format, const std::string& file) {
    // What goes wrong while reading comes back as text in place of the number, so the caller's
    // comparison fails and prints the cause.
    switch (format) {
    case ExportFormat::Bmp:
        return std::string();
    case ExportFormat::Png:
        // Qt's reader takes a key with a blank for a description; ImageMagick reads it as is.
        return test::OutputOf(Tool("identify"),
                              {"-format", "%[Flake Number]", QString::fromStdString(file)})
            .toStdString();
    case ExportFormat::Svg: {
        QXmlStreamReader xml(QByteArray::fromStdString(test::ReadBytes(file)));
        while (!xml.atEnd()) {
            xml.readNext();
            // The element is matched by its namespace and local name, so the prefix the writer
            // chose does not matter. The first match ends the search.
            if (xml.isStartElement() && xml.name() == QLatin1String("identifier") &&
                xml.namespaceUri() == QLatin1String("http://purl.org/dc/elements/1.1/")) {
                return xml.readElementText().toStdString();
            }
        }
        return xml.hasError() ? "XML error: " + xml.errorString().toStdString()
                              : "no dc:identifier";
    }
    case ExportFormat::Pdf: {
        const QString info =
            QString::fromUtf8(test::OutputOf(Tool("pdfinfo"), {QString::fromStdString(file)}));
        for (const QString& line : info.split('\n')) {
            if (line.startsWith("Keywords:")) {
                // "Keywords:" has 9 characters; trimming then removes the blanks with which
                // pdfinfo lines up its values.
                return line.mid(9).trimmed().toStdString();
            }
        }
        return "no Keywords in: " + info.toStdString();
    }
    }
    return std::string();
}

// TransparentTextTest uses these rows too, but always asks for a transparent save and does not
// read the transparent field.
struct FormatRow {
    const char* name;
    ExportFormat format;
    bool transparent;
    int32_t width;
    int32_t height;
    const char* tool; // the independent reader, where it is not Qt's own
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the bytes of the struct. The other PrintTo functions below serve the same
// end.
void PrintTo(const FormatRow& row, std::ostream* out) {
    *out << row.name;
}

class SaveAsTest : public test::WorkingFolderTest,
                   public ::testing::WithParamInterface<FormatRow> {};

TEST_P(SaveAsTest, TheReaderFindsTheSizeTheBackgroundTheSymmetryAndTheNumber) {
    const FormatRow& row = GetParam();
    // A row without a tool is read by Qt and so is never skipped here.
    if (row.tool != nullptr && Tool(row.tool).empty()) {
        GTEST_SKIP() << row.tool << " is not installed";
    }
    const FlakeRecipe recipe = TestRecipe();
    const std::string number = FormatFlakeNumber(recipe);
    ExportRequest request;
    request.format = row.format;
    request.width = row.width;
    request.height = row.height;
    request.transparent = row.transparent;
    request.flakeNumber = number;
    std::vector<double> progress;
    // The callback refers to the local vector, so the vector has to live as long as the request is
    // in use.
    request.progress = [&](double fraction) { progress.push_back(fraction); };
    const std::string file = std::string("flake.") + ui::SaveFormatExtension(row.format);
    SaveFlakeAs(toolkit, file, request, recipe);
    // Listed before ReadBack runs, because reading an SVG or a PDF puts svg-read.png or
    // pdf-read.png beside the saved file. The exact match also shows that saving left no other
    // file behind.
    EXPECT_EQ(test::Listing(), std::set<std::string>{"f " + file});

    ASSERT_FALSE(progress.empty());
    // Both ends are compared exactly: a save reports 0 before anything else and finishes on 1. The
    // order check below allows equal neighbours, so a repeated fraction is accepted but a step
    // back is not.
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.size(), 10u) << "the draw reports as it goes";

    const QImage image = ReadBack(row.format, row.transparent, file);
    ASSERT_EQ(image.size(), QSize(row.width, row.height));
    // The top-right corner is background: nothing is drawn there.
    const QRgb corner = image.pixel(row.width - 1, 0);
    if (row.transparent) {
        EXPECT_EQ(qAlpha(corner), 0);
    } else {
        EXPECT_EQ(qAlpha(corner), 255);
        // The alpha byte is masked off on both sides, as the line above has already checked it.
        EXPECT_EQ(corner & 0xFFFFFFu, test::ToRgb(SkyBlue) & 0xFFFFFFu);
    }
    // The arms: centre of the square of the smaller side, 95 % of its half.
    const int size = std::min(row.width, row.height);
    // The flake sits in the square at the top left, not in the middle of the image, so c serves as
    // both x and y. For 640 x 480 the centre is (240, 240) and the radius 0.95 * 240 = 228. The
    // division is of integers: an odd smaller side would lose half a pixel, and all rows have an
    // even one.
    const double c = size / 2;
    const double asymmetry = test::Asymmetry(FigureOf(image, row.transparent), row.width,
                                             row.height, 0xFFFFFFFFu, c, c, 0.95 * size / 2);
    // Zero cannot be asked for, since a turn by 60 degrees does not carry a square pixel grid onto
    // itself.
    EXPECT_LT(asymmetry, 0.02);

    // NumberInMetadata returns an empty string for a BMP, so comparing it with the number would
    // fail.
    if (row.format != ExportFormat::Bmp) {
        EXPECT_EQ(NumberInMetadata(row.format, file), number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAsTest,
    ::testing::Values(FormatRow{"PngOpaque", ExportFormat::Png, false, 640, 480, "identify"},
                      FormatRow{"PngTransparent", ExportFormat::Png, true, 500, 520, "identify"},
                      FormatRow{"SvgOpaque", ExportFormat::Svg, false, 640, 480, "rsvg-convert"},
                      FormatRow{"SvgTransparent", ExportFormat::Svg, true, 300, 300,
                                "rsvg-convert"},
                      FormatRow{"PdfOpaque", ExportFormat::Pdf, false, 640, 480, "pdftocairo"},
                      FormatRow{"PdfTransparent", ExportFormat::Pdf, true, 400, 300, "pdftocairo"},
                      FormatRow{"BmpOpaque", ExportFormat::Bmp, false, 333, 222, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The PNG holds exactly the pixels the renderer draws, by Qt's reader and by ImageMagick's, and
// says which program made it.
// On a transparent save the text stands on nothing: its character cells are not filled with the
// background colour. Right of x = 470 a 640 x 480 flake has no teeth, only the text.
class TransparentTextTest : public test::WorkingFolderTest,
                            public ::testing::WithParamInterface<FormatRow> {};

TEST_P(TransparentTextTest, TheTextCellsStayClear) {
    const FormatRow& row = GetParam();
    if (row.tool != nullptr && Tool(row.tool).empty()) {
        GTEST_SKIP() << row.tool << " is not installed";
    }
    ExportRequest request;
    request.format = row.format;
    request.width = row.width;
    request.height = row.height;
    // Set here for every row, whatever the row's own field holds.
    request.transparent = true;
    const std::string file = std::string("flake.") + ui::SaveFormatExtension(row.format);
    SaveFlakeAs(toolkit, file, request, TestRecipe());
    const QImage image = ReadBack(row.format, true, file);
    ASSERT_EQ(image.size(), QSize(row.width, row.height));
    // Right of the teeth every pixel is clear or the text's black (its antialiased edges are
    // black with less alpha): a filled cell shows as a pixel of another colour.
    int64_t behind = 0, ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 470; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The two counts leave a gap on purpose. A black edge pixel with alpha 60 is in
            // neither, nor is one whose brightest channel lies from 100 to 127. Any visible pixel
            // with a channel of 128 or more counts as a filled cell, however faint it is.
            const int brightest = std::max({qRed(p), qGreen(p), qBlue(p)});
            behind += qAlpha(p) > 0 && brightest >= 128 ? 1 : 0;
            ink += qAlpha(p) > 128 && brightest < 100 ? 1 : 0;
        }
    }
    EXPECT_EQ(behind, 0) << "pixels filled behind the text";
    // Without this check an image that lost its text would pass, as a fully clear area has nothing
    // behind the text either.
    EXPECT_GT(ink, 200) << "the text itself is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TransparentTextTest,
    ::testing::Values(FormatRow{"Png", ExportFormat::Png, true, 640, 480, nullptr},
                      FormatRow{"Svg", ExportFormat::Svg, true, 640, 480, "rsvg-convert"},
                      FormatRow{"Pdf", ExportFormat::Pdf, true, 640, 480, "pdftocairo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, APngHoldsTheDrawnPixelsAndNamesTheProgram) {
    const FlakeRecipe recipe = TestRecipe();
    // The format stays at the request's default, which is PNG. The capitals in the file name below
    // check that nothing depends on a lower-case extension.
    ExportRequest request;
    request.width = 720;
    request.height = 400;
    request.flakeNumber = FormatFlakeNumber(recipe);
    SaveFlakeAs(toolkit, "flake.PNG", request, recipe);

    // Drawn anew from the same recipe and not taken from the save, so the comparison covers the
    // tooth colours as well as the outline.
    RecipeFlake flake(recipe);
    ImageSurface expected(720, 400);
    flake.Draw(expected, 720, 400, FlakeOptions{});
    EXPECT_EQ(test::FirstDifference(expected.image(), QImage("flake.PNG")), "") << "Qt";
    EXPECT_EQ(QImageReader("flake.PNG").text("Software").toStdString(),
              std::string("Vrin ") + ProgramVersion);

    const auto identify = test::FindProgram("identify");
    // The skip stands after Qt's checks, so those have run and can fail the test even where
    // ImageMagick is missing.
    if (!identify || !test::FindProgram("convert")) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    EXPECT_EQ(test::FirstDifference(expected.image(), test::ReadWithImageMagick("flake.PNG")), "")
        << "ImageMagick";
    const std::string verbose = test::OutputOf(*identify, {"-verbose", "flake.PNG"}).toStdString();
    EXPECT_NE(verbose.find("Flake Number: " + request.flakeNumber), std::string::npos) << verbose;
}

struct PngRow {
    const char* name;
    // A PNG palette has at most 256 entries, so this field decides which colour type the encoder
    // has to choose.
    bool manyColors; // more than a palette holds
    bool withAlpha;
    int colorType; // in the file's header: 3 palette, 2 RGB, 6 RGBA
};

void PrintTo(const PngRow& row, std::ostream* out) {
    *out << row.name;
}

class PngEncodingTest : public ::testing::TestWithParam<PngRow> {};

// The encoder keeps every pixel, in a palette for few colours and in true colour beyond them,
// with the opacity where it is asked for and opaque where not (whatever the top byte holds), from
// a view whose rows lie apart in a larger buffer; and it keeps the texts.
TEST_P(PngEncodingTest, KeepsEveryPixelAndTheTexts) {
    const PngRow& row = GetParam();
    raster::PixelBuffer buffer(70, 25);
    // The view starts at pixel 71 of a buffer 70 wide, which is column 1 of row 1, and covers 61 x
    // 23 pixels. One row stays free above and below, one column on the left and 8 on the right. An
    // encoder that stepped by the view's width, and not by the stride of 70, would read wrong
    // pixels from the second row on.
    const raster::PixelView view{buffer.View().pixels + 71, 61, 23, buffer.Width()};
    const raster::Pixel few[] = {0xFF87CEEBu, 0xFF000000u, 0xFFC83214u, 0xFF10E010u, 0xFFFFFFFFu};
    // Runs through clear, opaque and half-clear along each row and column: (0, 0) gets alpha 0,
    // (1, 0) gets 255 and (2, 0) gets 128. The opaque rows carry these bytes too, to show that the
    // encoder ignores them when no alpha is asked for.
    const auto alphaOf = [](int32_t x, int32_t y) -> raster::Pixel {
        const int k = (x + y) % 3;
        return k == 0 ? 0u : k == 1 ? 0xFF000000u : 0x80000000u;
    };
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
            // With many colours, red and green alone differ for each pixel: x * 4 reaches 240 and
            // y * 11 reaches 242, so neither wraps, giving 61 * 23 = 1403 colours. Blue may wrap.
            // The other case has 5 colours, and with 3 alphas at most 15 entries, well within a
            // palette.
            const raster::Pixel color =
                row.manyColors
                    ? raster::PixelOf(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 11),
                                      static_cast<uint8_t>(x * y))
                    : few[(x / 7 + y / 5) % 5];
            view.At(x, y) = (color & 0xFFFFFFu) | alphaOf(x, y);
        }
    }
    const std::string bytes = toolkit.EncodePng(view, row.withAlpha, {{"Software", "Vrin test"}});
    // Keeps the read of byte 25 below inside the string; an encoder that returned nothing stops
    // the test here.
    ASSERT_GT(bytes.size(), 26u);
    // The colour type's place is fixed by the PNG format: 8 signature bytes, 4 of length, 4 of
    // chunk type, 4 of width, 4 of height and 1 of bit depth come before it, which makes 25.
    EXPECT_EQ(static_cast<uint8_t>(bytes[25]), row.colorType);

    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(bytes), "png"));
    EXPECT_EQ(decoded.text("Software"), "Vrin test");
    // A palette file decodes to an indexed image. Converting it lets each pixel be compared as a
    // full ARGB value.
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(view.width, view.height));
    for (int32_t y = 0; y < view.height; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
            const raster::Pixel p = view.At(x, y);
            const QRgb got = decoded.pixel(x, y);
            // Three rules: without alpha the pixel must come back opaque whatever its top byte
            // held; a fully clear pixel need only stay clear, as its colour cannot be seen; any
            // other pixel must match in all four bytes.
            if (!row.withAlpha) {
                ASSERT_EQ(got, p | 0xFF000000u) << x << "," << y;
            } else if (qAlpha(p) == 0) {
                ASSERT_EQ(qAlpha(got), 0) << x << "," << y;
            } else {
                ASSERT_EQ(got, p) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PngEncodingTest,
                         ::testing::Values(PngRow{"PaletteOpaque", false, false, 3},
                                           PngRow{"PaletteWithAlpha", false, true, 3},
                                           PngRow{"TrueColourOpaque", true, false, 2},
                                           PngRow{"TrueColourWithAlpha", true, true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A PDF page of the size asked for, with the title and the flake number in its information,
// and vector drawing: its size does not grow with the page.
TEST_F(FileTest, APdfIsOnePageOfThePixelSizeWithTheNumberInItsInformation) {
    const auto pdfinfo = test::FindProgram("pdfinfo");
    if (!pdfinfo) {
        GTEST_SKIP() << "pdfinfo is not installed";
    }
    const FlakeRecipe recipe = TestRecipe();
    ExportRequest request;
    request.format = ExportFormat::Pdf;
    request.width = 1600;
    request.height = 1200;
    request.flakeNumber = FormatFlakeNumber(recipe);
    SaveFlakeAs(toolkit, "small.pdf", request, recipe);
    request.width = 8000;
    request.height = 6000;
    SaveFlakeAs(toolkit, "large.pdf", request, recipe);

    const std::string info = test::OutputOf(*pdfinfo, {"small.pdf"}).toStdString();
    // The searched text includes pdfinfo's column padding. The newline after the value makes the
    // match exact, so a page count of 10 would not pass for 1. The page size goes without one, as
    // pdfinfo may put a paper name after it.
    EXPECT_NE(info.find("Title:           Vrin\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Flake Number " + request.flakeNumber), std::string::npos)
        << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       1600 x 1200 pts"), std::string::npos) << info;
    const std::string large = test::OutputOf(*pdfinfo, {"large.pdf"}).toStdString();
    EXPECT_NE(large.find("Page size:       8000 x 6000 pts"), std::string::npos) << large;
    // The large page has 25 times the pixels of the small one, 48000000 against 1920000. A picture
    // embedded as pixels would grow with that, while drawing commands stay within one and a half
    // times the size.
    EXPECT_LT(fs::file_size("large.pdf"), fs::file_size("small.pdf") * 3 / 2);
}

TEST_F(FileTest, AnExistingFileIsKeptUnlessReplacingWasAskedFor) {
    // The content is deliberately not SVG, so the two checks below can tell the old file from the
    // new one.
    test::WriteBytes("flake.svg", "mine");
    ExportRequest request;
    request.format = ExportFormat::Svg;
    try {
        // Called without the last argument, which shows that keeping an existing file is the
        // default and that replacing has to be asked for.
        SaveFlakeAs(toolkit, "flake.svg", request, TestRecipe());
        ADD_FAILURE() << "no error";
    } catch (const FileCreateError& error) {
        EXPECT_STREQ(error.what(), "Cannot create file \"flake.svg\". File exists");
    }
    EXPECT_EQ(test::ReadBytes("flake.svg"), "mine");
    SaveFlakeAs(toolkit, "flake.svg", request, TestRecipe(), ExistingFile::Replace);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the XML declaration.
    EXPECT_EQ(test::ReadBytes("flake.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(test::Listing(), std::set<std::string>{"f flake.svg"});
}

// The formats that reach the disk, each too large for an 8 kB disk.
class FailedSaveTest : public test::WorkingFolderTest,
                       public ::testing::WithParamInterface<ExportFormat> {
  protected:
    ExportRequest request() const {
        ExportRequest r;
        r.format = GetParam();
        r.width = 1600;
        r.height = 1200;
        r.flakeNumber = FormatFlakeNumber(TestRecipe());
        return r;
    }
};

TEST_P(FailedSaveTest, AFullDiskLeavesNoPartialFile) {
    fs::create_directory("disk");
    // The mount lies over the folder just made and lasts as long as this object, so both saves and
    // both checks see the small disk. Mounting needs rights the test user may not have; the test
    // is then skipped.
    test::ScopedTmpfs disk(path() + "/disk", "8k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.error();
    }
    const std::string file = std::string("disk/flake.") + ui::SaveFormatExtension(GetParam());
    EXPECT_THROW(SaveFlakeAs(toolkit, file, request(), TestRecipe()), StreamWriteError);
    // The folder must be wholly empty, so a leftover under a temporary name would be noticed as
    // well as a partial file under the final one.
    EXPECT_TRUE(fs::is_empty("disk"));
    // Replacing is tried as well as keeping, since a full disk must clean up after either. No file
    // is there to be replaced, so the folder has to be empty again.
    EXPECT_THROW(SaveFlakeAs(toolkit, file, request(), TestRecipe(), ExistingFile::Replace),
                 StreamWriteError);
    EXPECT_TRUE(fs::is_empty("disk"));
}

TEST_P(FailedSaveTest, AFolderWithoutWriteAccessIsTheCreationErrorNamingTheFile) {
    fs::create_directory("locked");
    // Mode 0555 removes only the write permission. The folder can still be entered and read, which
    // the emptiness check below needs.
    ASSERT_EQ(::chmod("locked", 0555), 0);
    const std::string file = std::string("locked/flake.") + ui::SaveFormatExtension(GetParam());
    for (const ExistingFile existing : {ExistingFile::Keep, ExistingFile::Replace}) {
        try {
            // Root is not held back by the permission bits, so the save runs with an ordinary
            // user's access. The object lives inside the try block: it is destroyed before the
            // handler and the emptiness check run, which have the normal access again.
            test::ScopedAccessAsNobody nobody;
            SaveFlakeAs(toolkit, file, request(), TestRecipe(), existing);
            ADD_FAILURE() << "no error";
        } catch (const FileCreateError& error) {
            // The message must quote the name as the caller gave it, folder included, and not some
            // temporary name used on the way.
            EXPECT_NE(std::string(error.what()).find("\"" + file + "\""), std::string::npos)
                << error.what();
        }
        EXPECT_TRUE(fs::is_empty("locked"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedSaveTest,
                         ::testing::Values(ExportFormat::Png, ExportFormat::Svg, ExportFormat::Pdf,
                                           ExportFormat::Bmp),
                         [](const auto& info) { return ui::SaveFormatExtension(info.param); });

// An image larger than the memory there is: the out-of-resources error, and nothing written. A
// BMP of that size is refused first, for its format, before its image is asked for.
TEST_F(FileTest, AnImageTooLargeForTheMemoryIsOutOfResourcesAndWritesNothing) {
    ExportRequest request;
    request.format = ExportFormat::Png;
    // The largest side the size check accepts, so the request gets past that check and fails on
    // memory: its pixels alone would take 4398046511104 bytes.
    request.width = ui::MaxSaveSide;
    request.height = ui::MaxSaveSide;
    EXPECT_THROW(SaveFlakeAs(toolkit, "huge.png", request, TestRecipe()), OutOfResourcesError);
    // Asks the toolkit directly as well, so the error is known to come from making the image too
    // and not only from a check made before the save.
    EXPECT_THROW(toolkit.CreateTransparentImage(ui::MaxSaveSide, ui::MaxSaveSide),
                 OutOfResourcesError);
    request.format = ExportFormat::Bmp;
    try {
        SaveFlakeAs(toolkit, "huge.bmp", request, TestRecipe());
        ADD_FAILURE() << "saved";
    } catch (const OutOfResourcesError&) {
        ADD_FAILURE() << "the image was asked for";
    } catch (const VrinError& error) {
        EXPECT_NE(std::string(error.what()).find("A BMP file holds at most"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(test::Listing().empty());
}

struct RequestRow {
    const char* name;
    ExportFormat format;
    int32_t width;
    int32_t height;
    bool transparent;
    const char* message; // empty: accepted
    // The default lets a row leave the depth out, which stands for a display whose depth is not
    // known.
    std::optional<int32_t> displayDepth = std::nullopt;
};

void PrintTo(const RequestRow& row, std::ostream* out) {
    *out << row.name;
}

class RequestTest : public ::testing::TestWithParam<RequestRow> {};

TEST_P(RequestTest, IsCheckedBeforeAnythingIsMade) {
    const RequestRow& row = GetParam();
    ExportRequest request;
    request.format = row.format;
    request.width = row.width;
    request.height = row.height;
    request.transparent = row.transparent;
    request.displayDepth = row.displayDepth;
    // Stays empty when nothing is thrown, so one comparison covers accepted and refused rows
    // alike.
    std::string message;
    try {
        CheckExportRequest(request);
    } catch (const VrinError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, row.message);
}

// The BMP limit at 32 bits: 32768 x 32767 pixels take 4294836278 bytes with the header and fit
// under 4294967295, while one more row gives 4294967350 and is refused. At 24 bits the same 32768
// x 32768 pixels take 3221225526 bytes and fit. Without a depth the file's size is not known, so
// the limit is not applied.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequestTest,
    ::testing::Values(
        RequestRow{"Smallest", ExportFormat::Png, 16, 16, true, ""},
        RequestRow{"Largest", ExportFormat::Svg, ui::MaxSaveSide, ui::MaxSaveSide, true, ""},
        RequestRow{"TooNarrow", ExportFormat::Png, 15, 480, false,
                   "The size 15 x 480 is outside 16 x 16 to 1048576 x 1048576 pixels"},
        RequestRow{"TooHigh", ExportFormat::Pdf, 640, ui::MaxSaveSide + 1, false,
                   "The size 640 x 1048577 is outside 16 x 16 to 1048576 x 1048576 pixels"},
        RequestRow{"Negative", ExportFormat::Bmp, -640, 480, false,
                   "The size -640 x 480 is outside 16 x 16 to 1048576 x 1048576 pixels"},
        RequestRow{"TransparentBmp", ExportFormat::Bmp, 640, 480, true,
                   "A BMP file has no transparent background"},
        RequestRow{"OpaqueBmp", ExportFormat::Bmp, 640, 480, false, ""},
        // A BMP's header holds its file's size in 32 bits: 54 header bytes and 4 a pixel.
        RequestRow{"BmpAtTheFormatsLimit", ExportFormat::Bmp, 32768, 32767, false, "", 32},
        RequestRow{"BmpBeyondTheFormatsLimit", ExportFormat::Bmp, 32768, 32768, false,
                   "A BMP file holds at most 4294967295 bytes (4.0 GB), and 32768 x 32768 pixels "
                   "at 32 bits per pixel take 4294967350 bytes (4.0 GB): choose a smaller size, "
                   "or PNG",
                   32},
        RequestRow{"BmpAtFewerBitsHoldsMore", ExportFormat::Bmp, 32768, 32768, false, "", 24},
        RequestRow{"BmpSizeUnknownWithoutADepth", ExportFormat::Bmp, 40000, 40000, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct MemoryNeedRow {
    const char* name;
    ExportFormat format;
    int32_t width;
    int32_t height;
    std::optional<int32_t> displayDepth;
    // How many images are being made at once; filesHeld is the number of finished files in memory.
    // The two are separate because files can wait after their images are done. Only the BMP rows'
    // need depends on filesHeld.
    uint64_t images;
    uint64_t filesHeld;
    uint64_t need;
};

void PrintTo(const MemoryNeedRow& row, std::ostream* out) {
    *out << row.name;
}

class MemoryNeedTest : public ::testing::TestWithParam<MemoryNeedRow> {};

// Each image's pixels at 4 bytes, a PNG's palette rows at a byte a pixel and one a row, each BMP
// file held whole (54 header bytes and rows padded to 4 bytes).
TEST_P(MemoryNeedTest, CountsEveryImageAndFileInFlight) {
    const MemoryNeedRow& row = GetParam();
    ExportRequest request;
    request.format = row.format;
    request.width = row.width;
    request.height = row.height;
    request.displayDepth = row.displayDepth;
    EXPECT_EQ(ExportMemoryNeed(request, row.images, row.filesHeld), row.need);
}

// For one PNG of 100 x 10: 100 * 10 * 4 = 4000 bytes of pixels and 10 * (100 + 1) = 1010 of
// palette rows. Eight need 8 * 5010, whatever the 16 files held. The BMP row has 2 * 4040 for
// images and 4 * 3094 for files, 20456 in all. SVG and PDF are counted as 0 at any size. The
// largest PNG needs far more than 32 bits can hold.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemoryNeedTest,
    ::testing::Values(
        MemoryNeedRow{"OnePng", ExportFormat::Png, 100, 10, std::nullopt, 1, 1, 4000 + 1010},
        MemoryNeedRow{"EightPngs", ExportFormat::Png, 100, 10, std::nullopt, 8, 16, 8 * 5010},
        MemoryNeedRow{"LargestPng", ExportFormat::Png, ui::MaxSaveSide, ui::MaxSaveSide,
                      std::nullopt, 1, 1, 4398046511104 + 1099512676352},
        // 101 pixels at 24 bits: 303 bytes a row, padded to 304.
        MemoryNeedRow{"BmpsHeld", ExportFormat::Bmp, 101, 10, 24, 2, 4, 2 * 4040 + 4 * (54 + 3040)},
        MemoryNeedRow{"BmpOfNoKnownDepthAt32Bits", ExportFormat::Bmp, 101, 10, std::nullopt, 1, 1,
                      4040 + 54 + 4040},
        MemoryNeedRow{"Svg", ExportFormat::Svg, ui::MaxSaveSide, ui::MaxSaveSide, std::nullopt, 8,
                      16, 0},
        MemoryNeedRow{"Pdf", ExportFormat::Pdf, ui::MaxSaveSide, ui::MaxSaveSide, std::nullopt, 8,
                      16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct MemoryCheckRow {
    const char* name;
    uint64_t images;
    // No value means that the available memory could not be learnt, and then even 1000 images are
    // accepted. That is not the same as 0, which refuses a single image.
    std::optional<int64_t> available;
    const char* message; // empty: accepted
};

void PrintTo(const MemoryCheckRow& row, std::ostream* out) {
    *out << row.name;
}

class MemoryCheckTest : public ::testing::TestWithParam<MemoryCheckRow> {};

// PNGs of 1000 x 1000 take 5001000 bytes each; an eighth of what is available is left free.
TEST_P(MemoryCheckTest, RefusesMoreThanSevenEighthsOfWhatIsAvailable) {
    const MemoryCheckRow& row = GetParam();
    ExportRequest request;
    request.width = 1000;
    request.height = 1000;
    std::string message;
    try {
        // The image count is passed for the files held too, which changes nothing for PNGs. The
        // last argument is the caller's advice and ends the message after the colon, so each
        // caller can name its own way out.
        CheckExportMemory(request, row.images, row.images, row.available, "fewer, please");
    } catch (const OutOfResourcesError& error) {
        message = error.what();
    }
    EXPECT_EQ(message, row.message);
}

// The eighth is rounded down: 5715428 / 8 gives 714428, which leaves exactly 5001000. With one
// byte less the eighth is still 714428 and 5000999 remain, one too few. Eight images need 40008000
// bytes, more than seven eighths of 32 MB but less than those of 64 MB.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemoryCheckTest,
    ::testing::Values(
        // 5001000 = 5715428 - 5715428 / 8.
        MemoryCheckRow{"OneAtTheLimit", 1, 5715428, ""},
        MemoryCheckRow{"OneAByteBeyond", 1, 5715427,
                       "The image of 1000 x 1000 pixels needs 4.8 MB of memory, and 5.5 MB is "
                       "available, of which Vrin takes at most 4.8 MB: fewer, please"},
        MemoryCheckRow{"EachFitsButNotEight", 8, 32 * 1024 * 1024,
                       "8 images of 1000 x 1000 pixels at once need 38.2 MB of memory, and 32.0 "
                       "MB is available, of which Vrin takes at most 28.0 MB: fewer, please"},
        MemoryCheckRow{"EightFit", 8, 64 * 1024 * 1024, ""},
        MemoryCheckRow{"NoneAvailable", 1, 0,
                       "The image of 1000 x 1000 pixels needs 4.8 MB of memory, and 0 bytes is "
                       "available, of which Vrin takes at most 0 bytes: fewer, please"},
        MemoryCheckRow{"UnknownAvailable", 1000, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameRow {
    const char* name;
    const char* fileName;
    std::optional<ExportFormat> format;
};

void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

class FormatOfNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(FormatOfNameTest, ComesFromTheExtensionInAnyCase) {
    // The last dot after the last slash decides: "flake.png.pdf" is a PDF, "my.png/flake" has no
    // extension, and "flake." has an empty one, which names no format.
    EXPECT_EQ(ui::SaveFormatOfName(GetParam().fileName), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormatOfNameTest,
                         ::testing::Values(NameRow{"Bmp", "Vrin001.Bmp", ExportFormat::Bmp},
                                           NameRow{"Png", "a/b/flake.png", ExportFormat::Png},
                                           NameRow{"UpperSvg", "FLAKE.SVG", ExportFormat::Svg},
                                           NameRow{"MixedPdf", "card.Pdf", ExportFormat::Pdf},
                                           NameRow{"Jpeg", "photo.jpg", std::nullopt},
                                           NameRow{"NoExtension", "flake", std::nullopt},
                                           NameRow{"DotInFolder", "my.png/flake", std::nullopt},
                                           NameRow{"DoubleExtension", "flake.png.pdf",
                                                   ExportFormat::Pdf},
                                           NameRow{"OnlyDot", "flake.", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's flake: the current profile kept, the tooth colours drawn from the program's
// generator, as Save Bitmap draws it.
TEST_F(FileTest, TheCurrentFlakeIsDrawnAsSaveBitmapDrawsIt) {
    FlakeSettings settings;
    ArmProfile profile;
    {
        PortableRandom random(99);
        // The inner block ends this source before the save sets its own, so the numbers used for
        // the profile do not shift the colours.
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    // A copy taken before the save, to show afterwards that saving left the caller's profile as it
    // was.
    const ArmProfile kept = profile;
    ExportRequest request;
    request.width = 320;
    request.height = 240;
    {
        PortableRandom random(7);
        ScopedRandomSource scoped(random);
        SaveFlakeAs(toolkit, "current.png", request, settings, profile);
    }
    EXPECT_TRUE(profile == kept);
    ImageSurface expected(320, 240);
    // A new generator with the save's seed, 7, starts from the same state, so DrawFlake picks the
    // same tooth colours. Drawing on with a generator already used would give other colours and a
    // false difference.
    PortableRandom random(7);
    ScopedRandomSource scoped(random);
    DrawFlake(expected, 320, 240, KeepProfileMode, settings, profile);
    EXPECT_EQ(test::FirstDifference(expected.image(), QImage("current.png")), "");
}

} // namespace
} // namespace vrin
