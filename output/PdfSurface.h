// SPDX-License-Identifier: MIT
// A drawing surface that writes a one-page PDF document instead of pixels, the vector form of a
// flake for printing at any size and for cutting plotters. The page is the drawing's pixel grid
// in points (a pixel is 1/72 inch), so a viewer at 100 % shows it at the size of the bitmap. Each
// run of lines from a MoveTo is one stroked path in the pen's colour and width with round ends
// and joins, a rectangle is a filled area with its outline, and text is real text in Helvetica,
// one of the fonts every PDF reader has, so it can be searched and copied and needs no font in
// the file. The page content is compressed with zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/VectorSurface.h"

namespace vrin {

// What the document says about itself in its information dictionary.
struct PdfInfo {
    std::string title;       // Title
    std::string flakeNumber; // Subject "Flake Number ..." and Keywords; none where empty
    std::string software;    // Creator and Producer
};

class PdfSurface : public VectorSurface {
  public:
    PdfSurface(int32_t width, int32_t height);

    // The whole file: header, catalog, the page and its compressed content, the font, the
    // information dictionary, the cross-reference table and the trailer. Throws
    // OutOfResourcesError where the content cannot be compressed for want of memory.
    std::string Document(const PdfInfo& info);

  private:
    void WritePolyline(const std::vector<Point>& points, int32_t width, ColorRef color) override;
    void WriteFill(int64_t x, int64_t y, int64_t width, int64_t height, ColorRef color) override;
    void WriteFrame(int64_t x, int64_t y, int64_t width, int64_t height, int64_t frame,
                    ColorRef color) override;
    void WriteText(int64_t x, int64_t baseline, const std::string& emSize,
                   const std::string& text) override;
    // The graphics state, written only where it changes.
    void UseStroke(int64_t width, ColorRef color);
    void UseFill(ColorRef color);
    void UseJoin(int join);

    // What the content stream has set last; -1 and ClearBrush for nothing yet.
    int64_t strokeWidth_ = -1;
    ColorRef strokeColor_ = ClearBrush;
    ColorRef fillColor_ = ClearBrush;
    int join_ = -1;
    std::string content_;
};

// A PDF literal string for `text`: ( ) and \ escaped, bytes outside printable ASCII written as
// octal escapes (Latin-1 text keeps its letters in the WinAnsi encoding of the page's font).
std::string PdfString(const std::string& text);

} // namespace vrin
