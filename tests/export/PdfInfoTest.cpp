// The PDF document information set by an incremental update, read back by poppler's pdfinfo: a
// small hand-made PDF, whose bytes stay as they were but for the old creation date.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Files.h"
#include "Programs.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "output/PdfInfo.h"

namespace vrin {
namespace {

// One empty page, an information dictionary with a date, a classic cross-reference table.
std::string SmallPdf() {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Title (Qt) /CreationDate (D:20261216033644Z) >>");
    object("<< /Type /Catalog /Pages 3 0 R >>");
    object("<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 100] >>");
    const size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 2 0 R /Info 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return pdf;
}

using PdfInfoTest = test::WorkingFolderTest;

TEST_F(PdfInfoTest, EveryReaderTakesTheNewEntries) {
    const auto pdfinfo = test::FindProgram("pdfinfo");
    if (!pdfinfo) {
        GTEST_SKIP() << "pdfinfo is not installed";
    }
    const std::string before = SmallPdf();
    const std::string after = WithPdfInfo(
        before, {{"Title", "Vrin"}, {"Subject", "Flake Number 00G-(1)"}, {"Keywords", "a\\b"}});
    test::WriteBytes("small.pdf", after);
    const std::string info = test::OutputOf(*pdfinfo, {"small.pdf"}).toStdString();
    EXPECT_NE(info.find("Title:           Vrin\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Flake Number 00G-(1)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Keywords:        a\\b\n"), std::string::npos) << info;
    EXPECT_EQ(info.find("CreationDate"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       200 x 100 pts"), std::string::npos) << info;

    // The old bytes stay where they were; only the old date's digits are zeros now.
    std::string expected = before;
    const size_t date = expected.find("D:2026");
    expected.replace(date, 17, "D:00000000000000Z");
    EXPECT_EQ(after.substr(0, before.size()), expected);
}

TEST(PdfInfoRefusalTest, BytesWithoutATrailerAreRefused) {
    for (const std::string& pdf :
         {std::string("%PDF-1.5\n1 0 obj\n<< /Type /XRef >>\nendobj\nstartxref\n9\n%%EOF\n"),
          std::string("%PDF-1.4\n"),
          std::string("%PDF-1.4\ntrailer\n<< /Root 2 0 R >>\nstartxref\n9\n%%EOF\n")}) {
        EXPECT_THROW(WithPdfInfo(pdf, {{"Title", "Vrin"}}), VrinError) << pdf;
    }
}

TEST(PdfStringTest, EscapesWhatALiteralStringCannotHold) {
    EXPECT_EQ(PdfString("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    EXPECT_EQ(PdfString("\xE9\n"), "(\\351\\012)");
}

} // namespace
} // namespace vrin
