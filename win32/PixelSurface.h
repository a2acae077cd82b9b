// SPDX-License-Identifier: MIT
// A drawing surface over plain 32-bit pixels (an image's buffer, the window's DIB section): lines
// and rectangles by our own rasteriser (raster/Raster.h), so that they are the same pixels as on
// every other system, and text by GDI. Lines are held and drawn together in the order of the
// pixels' memory (raster/LineBatch.h, the same pixels) where that pays, until anything else is
// drawn, the pixels change or Finish is called.
//
// Text is written by GDI's TextOutA (GdiSurface: black, no smoothing, the window's face) on a
// white scratch DIB section of the part of its cells that lies on the pixels, and copied from
// there: the cells where the brush is solid, and the black pixels of the characters. So the text
// is opaque on a transparent image too, and every pixel written has the opacity byte 0xFF.
//
// The pen, brush, font and current position belong to the surface and survive a change of
// pixels. Failures of GDI are OutOfResourcesError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "flake/Surface.h"
#include "raster/LineBatch.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"

namespace vrin {

class PixelSurface : public Surface {
  public:
    PixelSurface() = default;
    ~PixelSurface() override;
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

    // The pixels the next operations draw on, after the held lines are drawn on the previous
    // ones. An empty view: drawing operations change only the state.
    void SetView(const raster::PixelView& view);
    const raster::PixelView& View() const { return view_; }
    // Draws the held lines, so that everything drawn so far is in the pixels.
    void Finish();
    // The threads the held lines may be drawn on: 1 (the default) the calling one, 0 one per
    // core; a small image is always drawn on one.
    void SetDrawThreads(unsigned threads);

    ColorRef PenColor() const override { return penColor_; }
    void SetPenColor(ColorRef color) override { penColor_ = color & 0xFFFFFF; }
    void SetPenWidth(int32_t width) override;
    void SetBrushColor(ColorRef color) override;
    void SetFontHeight(int32_t height) override { text_.SetFontHeight(height); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;

    int32_t PenWidth() const { return penWidth_; }
    ColorRef BrushColor() const { return brushColor_; }
    int32_t FontHeight() const { return text_.FontHeight(); }
    // The face the text is written in, chosen at the first TextOut; empty before it.
    const std::wstring& FontFace() const { return text_.FontFace(); }

  private:
    // A scratch bitmap of at least width x height pixels, its text surface drawing on it.
    DibSection& scratch(int32_t width, int32_t height);

    raster::PixelView view_;
    ColorRef penColor_ = 0x000000;
    ColorRef brushColor_ = 0xFFFFFF;
    int32_t penWidth_ = 1;
    raster::Pen pen_{1};
    int32_t x_ = 0;
    int32_t y_ = 0;
    raster::LineBatch batch_;
    bool batched_ = false;
    unsigned threads_ = 1;
    std::unique_ptr<DibSection> scratch_;
    GdiSurface text_; // goes before the scratch bitmap, giving its DC its own objects back
};

} // namespace vrin
