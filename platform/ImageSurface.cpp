/*
 * Owns an in-memory image and lends it to the painting base class as device; the destructor
 * detaches it, since the image member dies before the base.
 */
#include "ImageSurface.h"

#include "Errors.h"

namespace vrin {

ImageSurface::ImageSurface(int32_t width, int32_t height, const QFont& font)
    : PainterSurface(font), image_(width, height, QImage::Format_RGB32) {
    if (image_.isNull() && width > 0 && height > 0) {
        throw OutOfResourcesError();
    }
    image_.fill(Qt::white);
    setDevice(&image_);
}

ImageSurface::~ImageSurface() {
    setDevice(nullptr);
}

const QImage& ImageSurface::image() {
    finish();
    return image_;
}

} // namespace vrin
