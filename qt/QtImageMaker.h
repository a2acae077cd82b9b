// SPDX-License-Identifier: MIT
// Images and their PNG files on Qt Gui alone: Qt images for the bitmaps, Qt's PNG writer for the
// pictures of more colours than a palette holds, the screen's depth. The windowless vrin-render
// stands on this, without Qt Widgets; the window's toolkit (QtToolkit) hands its images here.
#pragma once

#include "ui/ImageMaker.h"

namespace vrin {

class QtImageMaker : public ui::ImageMaker {
  public:
    std::unique_ptr<ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override;
    std::unique_ptr<ui::ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) override;
    // Qt's PNG writer (QImageWriter) at zlib's fastest level: a palette image where the pixels
    // have at most 256 colours, otherwise straight from the pixels without a copy.
    std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                          const std::vector<ui::ImageText>& texts) override;
    // The primary screen's depth; 0 with no application object, no screen, or the "offscreen"
    // and "minimal" platforms, which draw on no display.
    int32_t DisplayDepth() const override;
};

} // namespace vrin
