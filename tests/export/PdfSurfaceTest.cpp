// SPDX-License-Identifier: MIT
// The PDF writer's documents read back by poppler (pdfinfo, pdftotext, pdftocairo), and their
// cross-reference table checked byte by byte, since readers quietly repair a broken one.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "Files.h"
#include "Programs.h"
#include "WorkingFolder.h"
#include "output/PdfSurface.h"

namespace vrin {
namespace {

std::string Tool(const char* name) {
    const auto path = test::FindProgram(name);
    return path ? *path : std::string();
}

// A small page: a background, a red line of width 3, a blue one of width 4, a framed box, text.
std::string SamplePdf() {
    PdfSurface pdf(300, 100);
    pdf.SetPenColor(0xFFAA00);
    pdf.SetBrushColor(0xFFAA00);
    pdf.Rectangle(0, 0, 300, 100);
    pdf.SetPenWidth(3);
    pdf.SetPenColor(0x0000FF); // red
    pdf.MoveTo(10, 20);
    pdf.LineTo(60, 20);
    pdf.SetPenWidth(4);
    pdf.SetPenColor(0xFF0000); // blue
    pdf.MoveTo(20, 40);
    pdf.LineTo(20, 80);
    pdf.SetPenWidth(2);
    pdf.SetPenColor(0x000000);
    pdf.SetBrushColor(0x00FF00);
    pdf.Rectangle(100, 10, 140, 50);
    pdf.SetFontHeight(14);
    pdf.TextOut(100, 70, "Comb=60 (Core) \\ caf\xE9");
    return pdf.Document({"Vrin", "00G-(1)", "Vrin 1.1.0.0"});
}

using PdfSurfaceTest = test::WorkingFolderTest;

TEST_F(PdfSurfaceTest, EveryObjectStandsWhereTheCrossReferenceTableSaysAndTheTrailerEnds) {
    const std::string pdf = SamplePdf();
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    const size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    // "xref", then the first object's number, 0, and the count of entries.
    ASSERT_EQ(pdf.compare(xref + 5, 2, "0 "), 0);
    const size_t countEnd = pdf.find('\n', xref + 7);
    ASSERT_NE(countEnd, std::string::npos);
    const int count = std::stoi(pdf.substr(xref + 7, countEnd - (xref + 7)));
    ASSERT_EQ(count, 7) << "the free entry and six objects";
    size_t line = countEnd + 1 + 20; // past the free entry
    for (int object = 1; object < count; ++object, line += 20) {
        const size_t offset = std::stoul(pdf.substr(line, 10));
        EXPECT_EQ(pdf.compare(line + 10, 10, " 00000 n \n"), 0) << object;
        const std::string opening = std::to_string(object) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, opening.size(), opening), 0) << "object " << object;
    }
    EXPECT_EQ(pdf.compare(line, 8, "trailer\n"), 0);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST_F(PdfSurfaceTest, TheReaderFindsThePageTheInformationAndTheTextAsText) {
    const std::string pdfinfo = Tool("pdfinfo"), pdftotext = Tool("pdftotext");
    if (pdfinfo.empty() || pdftotext.empty()) {
        GTEST_SKIP() << "poppler's tools are not installed";
    }
    test::WriteBytes("sample.pdf", SamplePdf());
    const std::string info = test::OutputOf(pdfinfo, {"sample.pdf"}).toStdString();
    EXPECT_NE(info.find("Title:           Vrin\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Flake Number 00G-(1)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Keywords:        00G-(1)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Vrin 1.1.0.0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer:        Vrin 1.1.0.0\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       300 x 100 pts"), std::string::npos) << info;
    // pdfinfo reports a table it had to rebuild; this one it reads as it is.
    const test::ProgramRun run = test::RunProgram(pdfinfo, {"sample.pdf"});
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    const QString text =
        QString::fromUtf8(test::OutputOf(pdftotext, {"sample.pdf", "-"})).trimmed();
    EXPECT_EQ(text, QString::fromUtf8("Comb=60 (Core) \\ caf\xC3\xA9"));
}

// At 72 dots per inch a point is a pixel: the lines lie on the pixels an image gives them (the
// width-3 line on rows 19 to 21, the width-4 one on columns 18 to 21), in their colours, and the
// frame's two pixels inside the box.
TEST_F(PdfSurfaceTest, TheLinesAndTheFrameLieOnTheImagesPixels) {
    const std::string pdftocairo = Tool("pdftocairo");
    if (pdftocairo.empty()) {
        GTEST_SKIP() << "pdftocairo is not installed";
    }
    test::WriteBytes("sample.pdf", SamplePdf());
    test::OutputOf(pdftocairo, {"-png", "-singlefile", "-r", "72", "sample.pdf", "page"});
    const QImage page = QImage("page.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(300, 100));
    struct Probe {
        int x;
        int y;
        QRgb colour;
    };
    const QRgb sky = qRgb(0x00, 0xAA, 0xFF), red = qRgb(0xFF, 0, 0), blue = qRgb(0, 0, 0xFF);
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 0xFF, 0);
    for (const Probe& p :
         {Probe{30, 18, sky}, Probe{30, 19, red}, Probe{30, 21, red}, Probe{30, 22, sky},
          Probe{17, 60, sky}, Probe{18, 60, blue}, Probe{21, 60, blue}, Probe{22, 60, sky},
          Probe{99, 30, sky}, Probe{100, 30, black}, Probe{101, 30, black}, Probe{102, 30, green},
          Probe{120, 49, black}, Probe{120, 50, sky}}) {
        EXPECT_EQ(page.pixel(p.x, p.y) & 0xFFFFFF, p.colour & 0xFFFFFF)
            << "at " << p.x << "," << p.y;
    }
}

TEST(PdfStringTest, EscapesWhatALiteralStringCannotHold) {
    EXPECT_EQ(PdfString("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    EXPECT_EQ(PdfString("\xE9\n"), "(\\351\\012)");
}

} // namespace
} // namespace vrin
