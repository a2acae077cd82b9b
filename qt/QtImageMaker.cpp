// SPDX-License-Identifier: MIT
#include "qt/QtImageMaker.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QScreen>

#include "base/Errors.h"
#include "qt/ImageSurface.h"
#include "qt/StringDevice.h"
#include "qt/SystemMemory.h"
#include "raster/Palette.h"

namespace vrin {

std::unique_ptr<ui::ImageCanvas> QtImageMaker::CreateImage(int32_t width, int32_t height) {
    // A new bitmap draws its text in the default face, not in the window's.
    return std::make_unique<ImageSurface>(width, height);
}

std::unique_ptr<ui::ImageCanvas> QtImageMaker::CreateTransparentImage(int32_t width,
                                                                      int32_t height) {
    return std::make_unique<ImageSurface>(width, height, ImageSurface::Start::Transparent);
}

namespace {

// zlib's fastest level, 1 (Qt's PNG writer maps 0..100 onto levels 0..9): a flake's palette
// image, long runs of one colour, comes out about 1.6 times the size it has at the default
// level 6, in under half the time, and still smaller than its true-colour file at level 6.
constexpr int PngCompression = 15;

// The pixels as an 8-bit image over a palette of their colours; a null image where they have
// more colours than a palette holds, or where the memory for it cannot be had (the pixels are
// then written as they are, which needs none).
QImage indexedImage(const raster::ConstPixelView& pixels, bool withAlpha) {
    try {
        CheckImageMemory(pixels.width, pixels.height, 1);
    } catch (const OutOfResourcesError&) {
        return QImage();
    }
    QImage indexed(pixels.width, pixels.height, QImage::Format_Indexed8);
    if (indexed.isNull()) {
        return QImage();
    }
    std::vector<raster::Pixel> palette;
    if (!raster::IndexColors(pixels, !withAlpha, indexed.bits(), indexed.bytesPerLine(), palette)) {
        return QImage();
    }
    indexed.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    return indexed;
}

} // namespace

std::string QtImageMaker::EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                    const std::vector<ui::ImageText>& texts) {
    // A flake's few colours go into a palette image, a quarter of the size of the pixels. Other
    // pictures are written from the caller's pixels as they are, without a copy: Qt's PNG
    // writer takes both 32-bit formats row by row. That image is built over writable memory
    // only so that setting its texts does not copy the pixels (Qt copies a read-only buffer
    // before changing anything about it); nothing here writes a pixel.
    QImage image = indexedImage(pixels, withAlpha);
    if (image.isNull()) {
        image = QImage(reinterpret_cast<uchar*>(const_cast<uint32_t*>(pixels.pixels)), pixels.width,
                       pixels.height, static_cast<qsizetype>(pixels.stride) * 4,
                       withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (image.isNull()) {
        throw OutOfResourcesError();
    }
    // As the image's own texts, written as they are; the writer's setText would take a key
    // with a blank ("Flake Number") for a description.
    for (const ui::ImageText& text : texts) {
        image.setText(QString::fromStdString(text.key), QString::fromStdString(text.text));
    }
    StringDevice out;
    QImageWriter writer(&out, "png");
    writer.setCompression(PngCompression);
    if (!writer.write(image)) {
        throw OutOfResourcesError(writer.errorString().toStdString());
    }
    return out.take();
}

int32_t QtImageMaker::DisplayDepth() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return 0;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 0 : screen->depth();
}

} // namespace vrin
