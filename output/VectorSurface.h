// SPDX-License-Identifier: MIT
// What the vector surfaces (SvgSurface, PdfSurface) share: the pen, brush and font state of a
// Surface, the runs of lines from a MoveTo gathered into one polyline each, and where a
// rectangle's fill and outline and a line of text go in the image's pixel grid. A format writes
// the pieces it is handed.
//
// Not drawn: the brush-coloured cells behind the characters, whose width depends on the face
// the viewer chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flake/Surface.h"

namespace vrin {

class VectorSurface : public Surface {
  public:
    VectorSurface(int32_t width, int32_t height) : width_(width), height_(height) {}

    ColorRef PenColor() const override { return penColor_; }
    void SetPenColor(ColorRef color) override;
    void SetPenWidth(int32_t width) override;
    void SetBrushColor(ColorRef color) override {
        brushColor_ = color == ClearBrush ? ClearBrush : color & 0xFFFFFF;
    }
    void SetFontHeight(int32_t height) override { fontHeight_ = height; }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;

  protected:
    struct Point {
        int32_t x;
        int32_t y;
    };

    // Hands on the open run of lines, if it has any; the next starts at the current position.
    void FlushPolyline();
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // A coordinate of a line's path: lines of odd width run through the middle of the pixels,
    // lines of even width along the corner between them, as on an image.
    std::string LineCoordinate(int32_t v) const;

    // A run of at least two points in the pen's colour and width (at least 1), round ends and
    // joins.
    virtual void WritePolyline(const std::vector<Point>& points, int32_t width, ColorRef color) = 0;
    // A filled area without outline.
    virtual void WriteFill(int64_t x, int64_t y, int64_t width, int64_t height, ColorRef color) = 0;
    // An outline `frame` wide inside the area x, y, width, height, with square corners.
    virtual void WriteFrame(int64_t x, int64_t y, int64_t width, int64_t height, int64_t frame,
                            ColorRef color) = 0;
    // Black text of the em `emSize` (a decimal text) on the baseline at x, y.
    virtual void WriteText(int64_t x, int64_t baseline, const std::string& emSize,
                           const std::string& text) = 0;

  private:
    int32_t width_;
    int32_t height_;
    ColorRef penColor_ = 0x000000;
    ColorRef brushColor_ = 0xFFFFFF;
    int32_t penWidth_ = 1;
    int32_t fontHeight_ = 0;
    Point position_{0, 0};
    std::vector<Point> polyline_;
};

} // namespace vrin
