// SPDX-License-Identifier: MIT
#include "qt/ImageSurface.h"

#include <utility>

#include "base/Errors.h"
#include "qt/SystemMemory.h"

namespace vrin {

namespace {

QImage makeImage(int32_t width, int32_t height, ImageSurface::Start start) {
    // The check uses 4 bytes a pixel and comes before QImage allocates anything.
    CheckImageMemory(width, height, 4);
    QImage image(width, height,
                 start == ImageSurface::Start::White ? QImage::Format_RGB32
                                                     : QImage::Format_ARGB32);
    // QImage is also null for a zero or negative size, which is accepted here; a null image of
    // positive size means the allocation failed.
    if (image.isNull() && width > 0 && height > 0) {
        throw OutOfResourcesError();
    }
    image.fill(start == ImageSurface::Start::White ? Qt::white : Qt::transparent);
    return image;
}

} // namespace

ImageSurface::ImageSurface(int32_t width, int32_t height, const QFont& font)
    : ImageSurface(width, height, Start::White, font) {}

ImageSurface::ImageSurface(int32_t width, int32_t height, Start start, const QFont& font)
    : PainterSurface(font), image_(makeImage(width, height, start)), start_(start) {
    SetDevice(&image_);
}

ImageSurface::~ImageSurface() {
    SetDevice(nullptr);
}

bool ImageSurface::Restart() {
    // Lines still held must reach the old picture before the fill, or they would turn up later on
    // the fresh one. Pen, brush, font height and position are kept.
    Finish();
    image_.fill(start_ == Start::White ? Qt::white : Qt::transparent);
    return true;
}

const QImage& ImageSurface::image() {
    Finish();
    return image_;
}

} // namespace vrin

namespace vrin {

raster::ConstPixelView ImageSurface::Pixels() {
    // The const overload reads the pixels without detaching the image.
    return ImagePixels(std::as_const(image()));
}

} // namespace vrin
