#include "qt/ImageSurface.h"

#include "base/Errors.h"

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

namespace vrin {

raster::ConstPixelView ImageSurface::Pixels() {
    const QImage& pixels = image();
    return {reinterpret_cast<const uint32_t*>(pixels.constBits()), pixels.width(), pixels.height(),
            static_cast<ptrdiff_t>(pixels.bytesPerLine() / 4)};
}

} // namespace vrin
