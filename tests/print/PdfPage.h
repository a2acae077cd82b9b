// SPDX-License-Identifier: MIT
// Reading PDF pages the way a person checks a print: poppler's pdfinfo for the page count, size,
// rotation and title, and pdftoppm to turn a page into pixels (no antialiasing, so colours stay
// exact). Independent of Qt's PDF writer.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace vrin::test {

struct PdfInfo {
    int pages = 0;
    double width = 0; // points, before the page's rotation
    double height = 0;
    int rotation = 0; // degrees
    QString title;
};

PdfInfo ReadPdfInfo(const QString& path);

// The first page as an image at `dpi` dots per inch, rotation applied, as the sheet looks.
QImage RenderPdfPage(const QString& path, int dpi);

// The smallest rectangle holding every pixel that `match` accepts; null when none does.
QRect Extent(const QImage& image, const std::function<bool(QRgb)>& match);

// The number of pixels that `match` accepts.
int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match);

} // namespace vrin::test
