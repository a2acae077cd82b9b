// SPDX-License-Identifier: MIT
#include "PdfPage.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

#include "PrintServer.h"

namespace vrin::test {

// Reads back a PDF for the print tests through command-line tools: pdfinfo's text gives the page
// count, title, rotation and size, and pdftoppm turns the first page into an image. Extent and
// CountPixels then scan such an image for pixels that a caller's test accepts. They read each line
// as QRgb values, so they need a 32-bit format, which RenderPdfPage provides.
PdfInfo ReadPdfInfo(const QString& path) {
    const QString out = runTool(QStringLiteral("pdfinfo"), {path});
    PdfInfo info;
    const auto field = [&](const QString& name) {
        // MultilineOption lets ^ and $ match at each line of the output. The name goes in
        // unescaped, so it must hold no special characters.
        const QRegularExpression re(QStringLiteral("^") + name + QStringLiteral(":\\s*(.*)$"),
                                    QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(out);
        // A missing field gives an empty string, which toInt turns into 0.
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    info.pages = field(QStringLiteral("Pages")).toInt();
    info.title = field(QStringLiteral("Title"));
    info.rotation = field(QStringLiteral("Page rot")).toInt();
    // Takes the two numbers and ignores what follows: "595 x 842 pts (A4)" gives 595 and 842.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts"))
            .match(field(QStringLiteral("Page size")));
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

QImage RenderPdfPage(const QString& path, int dpi) {
    // Deleted with its contents on return, so the image must be loaded before then.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        throw std::runtime_error("no folder for rendering");
    }
    const QString base = folder.filePath(QStringLiteral("page"));
    // Smoothing is off for text and lines, so edges bring no blended colours. With -singlefile the
    // output is base.png, without a page number.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
             QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-png"), QStringLiteral("-singlefile"), path, base});
    QImage image(base + QStringLiteral(".png"));
    if (image.isNull()) {
        throw std::runtime_error("pdftoppm gave no image for " + path.toStdString());
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect Extent(const QImage& image, const std::function<bool(QRgb)>& match) {
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (match(line[x])) {
                // Uniting with an empty rectangle gives the other one, so the first match needs no
                // special case, and no match leaves the result empty. Matches at (2, 3) and (5, 4)
                // give x 2, y 3, width 4, height 2.
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            count += match(line[x]) ? 1 : 0;
        }
    }
    return count;
}

} // namespace vrin::test
