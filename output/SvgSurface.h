// A drawing surface that writes Scalable Vector Graphics instead of pixels: each run of lines
// from a MoveTo is one <polyline> in the pen's colour and width with round ends and joins, a
// rectangle is a filled <rect> with its outline, and text is <text> sized so that the common
// sans-serif faces fill the character cell of the surface's font height. The document's viewBox is
// the drawing's pixel grid, so it scales to any size and lies on the pixels of a bitmap drawn at
// its own size.
//
// Not drawn: the brush-coloured cells behind the characters, whose width depends on the face
// the viewer chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flake/Surface.h"

namespace vrin {

// What the document says about itself in its <title> and <metadata>.
struct SvgInfo {
    std::string title;
    std::string flakeNumber;
    std::string software;
};

class SvgSurface : public Surface {
  public:
    SvgSurface(int32_t width, int32_t height);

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

    // The whole document: the XML declaration, the <svg> element with its size and viewBox, the
    // title and metadata, and everything drawn so far.
    std::string Document(const SvgInfo& info);

  private:
    struct Point {
        int32_t x;
        int32_t y;
    };
    // Writes the open run of lines, if it has any, and starts a new one at the current position.
    void FlushPolyline();
    // A coordinate of a line's path: lines of odd width are centred on the middle of the pixels
    // they run through, lines of even width on the corner between them, as on an image.
    std::string LineCoordinate(int32_t v) const;

    int32_t width_;
    int32_t height_;
    ColorRef penColor_ = 0x000000;
    ColorRef brushColor_ = 0xFFFFFF;
    int32_t penWidth_ = 1;
    int32_t fontHeight_ = 0;
    Point position_{0, 0};
    std::vector<Point> polyline_;
    std::string body_;
};

// `text` with the characters that XML gives a meaning (& < > " ') written as references.
std::string XmlEscape(const std::string& text);

// Single-byte (Latin-1) text as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

} // namespace vrin
