// SPDX-License-Identifier: MIT
#include "Images.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace vrin::test {

// Decodes image files in two ways, in process through Qt and by running ImageMagick's programs,
// and compares the pixels that come out. Both readers return RGB32 images, so their results can be
// handed to the same comparisons. The ImageMagick path first asks for the dimensions, then fetches
// bare pixel data and checks its length against them.
QRgb ToRgb(ColorRef color) {
    return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}

QImage ReadWithQt(const std::string& fileName) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    const QImage image = reader.read();
    // A null image is returned as it is, so the caller can still test for it with isNull().
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

std::optional<std::string> ImageMagickTool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

namespace {

QByteArray run(const std::string& program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromStdString(program), arguments);
    // waitForFinished gives false both after two minutes and when the program could not be
    // started, so these cases end in the same exception as a crash or a non-zero exit code.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(program +
                                 " failed: " + process.readAllStandardError().toStdString());
    }
    return process.readAllStandardOutput();
}

std::string tool(const char* name) {
    const auto path = ImageMagickTool(name);
    if (!path) {
        throw std::runtime_error(std::string("ImageMagick's ") + name + " is not installed");
    }
    return *path;
}

} // namespace

std::string IdentifyWithImageMagick(const std::string& fileName) {
    return run(tool("identify"), {"-format", "%m %w %h", QString::fromStdString(fileName)})
        .toStdString();
}

QImage ReadWithImageMagick(const std::string& fileName) {
    const std::string size = IdentifyWithImageMagick(fileName);
    std::istringstream fields(size);
    std::string format;
    int width = 0;
    int height = 0;
    fields >> format >> width >> height;
    // The output is a bare run of red, green and blue bytes without a header, which is why width
    // and height had to come from identify.
    const QByteArray rgb =
        run(tool("convert"), {QString::fromStdString(fileName), "-depth", "8", "rgb:-"});
    // The length is the one check that the two programs agree: 320 by 240 pixels must give 230400
    // bytes. Starting the product with a qsizetype keeps it from being computed in int.
    if (width <= 0 || height <= 0 || rgb.size() != qsizetype{3} * width * height) {
        throw std::runtime_error("convert gave " + std::to_string(rgb.size()) + " bytes for " +
                                 size);
    }
    QImage image(width, height, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // p runs on from row to row, because the stream has no padding between rows.
        for (int x = 0; x < width; ++x, p += 3) {
            line[x] = qRgb(p[0], p[1], p[2]);
        }
    }
    return image;
}

std::string FirstDifference(const QImage& expected, const QImage& actual, uint8_t mask) {
    if (expected.size() != actual.size()) {
        std::ostringstream out;
        out << "size " << actual.width() << "x" << actual.height() << ", expected "
            << expected.width() << "x" << expected.height();
        return out.str();
    }
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    // The mask drops low bits that a reader may round differently. With 0xF8, channel values 0x12
    // and 0x17 agree, as both become 0x10, while 0x17 and 0x18 differ.
    const QRgb m = qRgb(mask, mask, mask);
    // Rows are scanned from the top and each from the left, so the pixel reported is the leftmost
    // one of the topmost row that differs.
    for (int y = 0; y < e.height(); ++y) {
        const auto* el = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        const auto* al = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < e.width(); ++x) {
            if ((el[x] & m) != (al[x] & m)) {
                char text[80];
                // The colours are printed without the mask, so they can also show differences in
                // bits that the comparison ignored.
                std::snprintf(text, sizeof text, "%d,%d: expected #%06x, got #%06x", x, y,
                              el[x] & 0xFFFFFFu, al[x] & 0xFFFFFFu);
                return text;
            }
        }
    }
    return std::string();
}

std::set<std::pair<int, int>> Shape(const QImage& image, QRgb background) {
    std::set<std::pair<int, int>> pixels;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte is left out on both sides, so a background given with or without alpha
            // matches the same pixels.
            if ((line[x] & 0xFFFFFFu) != (background & 0xFFFFFFu)) {
                pixels.emplace(x, y);
            }
        }
    }
    return pixels;
}

int PixelsOtherThan(const QImage& image, const QRect& rect, QRgb color) {
    int n = 0;
    // Clipping keeps pixel() inside the image, and parts of rect beyond it are not counted.
    // Without any overlap the result is an empty rectangle whose bottom lies above its top, so the
    // loops do not run and the count is 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace vrin::test
