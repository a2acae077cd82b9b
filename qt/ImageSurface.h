// SPDX-License-Identifier: MIT
// A drawing surface over an in-memory image of a fixed size: the Save Bitmap image on Qt.
#pragma once

#include <QImage>

#include "qt/PainterSurface.h"
#include "ui/ImageCanvas.h"

namespace vrin {

class ImageSurface : public PainterSurface, public ui::ImageCanvas {
  public:
    // What the image holds before anything is drawn.
    enum class Start { White, Transparent };

    // A white image of width x height pixels; throws OutOfResourcesError where it cannot be made,
    // also where it would take more memory than the system has available.
    ImageSurface(int32_t width, int32_t height, const QFont& font = QFont());
    // A transparent image has an alpha channel (not premultiplied); what is drawn is opaque.
    ImageSurface(int32_t width, int32_t height, Start start, const QFont& font = QFont());
    // Ends painting before the image goes: the base class outlives the image member.
    ~ImageSurface() override;

    int32_t width() const { return image_.width(); }
    int32_t height() const { return image_.height(); }
    // The image with everything drawn so far.
    const QImage& image();

    // ui::ImageCanvas
    Surface& DrawingSurface() override { return *this; }
    int32_t Width() const override { return width(); }
    int32_t Height() const override { return height(); }
    raster::ConstPixelView Pixels() override;
    void SetDrawThreads(unsigned threads) override { PainterSurface::SetDrawThreads(threads); }
    bool Restart() override;

  private:
    QImage image_;
    Start start_;
};

} // namespace vrin
