// SPDX-License-Identifier: MIT
// A drawing surface that writes Scalable Vector Graphics instead of pixels: each run of lines
// from a MoveTo is one <polyline> in the pen's colour and width with round ends and joins, a
// rectangle is a filled <rect> with its outline, and text is <text> sized so that the common
// sans-serif faces fill the character cell of the surface's font height. The document's viewBox is
// the drawing's pixel grid, so it scales to any size and lies on the pixels of a bitmap drawn at
// its own size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/VectorSurface.h"

namespace vrin {

// What the document says about itself in its <title> and <metadata>.
struct SvgInfo {
    std::string title;
    std::string flakeNumber;
    std::string software;
};

class SvgSurface : public VectorSurface {
  public:
    SvgSurface(int32_t width, int32_t height) : VectorSurface(width, height) {}

    // The whole document: the XML declaration, the <svg> element with its size and viewBox, the
    // title and metadata, and everything drawn so far.
    std::string Document(const SvgInfo& info);

  private:
    void WritePolyline(const std::vector<Point>& points, int32_t width, ColorRef color) override;
    void WriteFill(int64_t x, int64_t y, int64_t width, int64_t height, ColorRef color) override;
    void WriteFrame(int64_t x, int64_t y, int64_t width, int64_t height, int64_t frame,
                    ColorRef color) override;
    void WriteText(int64_t x, int64_t baseline, const std::string& emSize,
                   const std::string& text) override;

    std::string body_;
};

// `text` with the characters that XML gives a meaning (& < > " ') written as references.
std::string XmlEscape(const std::string& text);

// Single-byte (Latin-1) text as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

} // namespace vrin
