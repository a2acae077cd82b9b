#include "qt/ImageSurface.h"

#include <utility>

#include "base/Errors.h"

namespace vrin {

ImageSurface::ImageSurface(int32_t width, int32_t height, const QFont& font)
    : PainterSurface(font), image_(width, height, QImage::Format_RGB32) {
    if (image_.isNull() && width > 0 && height > 0) {
        throw OutOfResourcesError();
    }
    image_.fill(Qt::white);
    SetDevice(&image_);
}

ImageSurface::~ImageSurface() {
    SetDevice(nullptr);
}

const QImage& ImageSurface::image() {
    Finish();
    return image_;
}

} // namespace vrin

namespace vrin {

raster::ConstPixelView ImageSurface::Pixels() {
    return ImagePixels(std::as_const(image()));
}

} // namespace vrin
