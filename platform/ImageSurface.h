// A drawing surface over an in-memory image of a fixed size.
#pragma once

#include <QImage>

#include "PainterSurface.h"

namespace vrin {

class ImageSurface : public PainterSurface {
  public:
    // A white image of width x height pixels; throws OutOfResourcesError where it cannot be made.
    ImageSurface(int32_t width, int32_t height, const QFont& font = QFont());

    int32_t width() const { return image_.width(); }
    int32_t height() const { return image_.height(); }
    // The image with everything drawn so far.
    const QImage& image();
    // Its pixels with everything drawn so far, valid until the next drawing operation.
    raster::ConstPixelView pixels() { return ImagePixels(image()); }

  private:
    QImage image_;
};

} // namespace vrin
