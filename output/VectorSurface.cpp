// SPDX-License-Identifier: MIT
#include "output/VectorSurface.h"

#include <algorithm>

#include "output/VectorNumbers.h"

namespace vrin {

void VectorSurface::SetPenColor(ColorRef color) {
    FlushPolyline();
    penColor_ = color & 0xFFFFFF;
}

void VectorSurface::SetPenWidth(int32_t width) {
    FlushPolyline();
    penWidth_ = width;
}

std::string VectorSurface::LineCoordinate(int32_t v) const {
    return std::max(penWidth_, 1) % 2 == 1 ? std::to_string(v) + ".5" : std::to_string(v);
}

void VectorSurface::FlushPolyline() {
    if (polyline_.size() >= 2) {
        WritePolyline(polyline_, std::max(penWidth_, 1), penColor_);
    }
    polyline_.clear();
}

void VectorSurface::MoveTo(int32_t x, int32_t y) {
    FlushPolyline();
    position_ = {x, y};
}

void VectorSurface::LineTo(int32_t x, int32_t y) {
    if (polyline_.empty()) {
        polyline_.push_back(position_);
    }
    position_ = {x, y};
    polyline_.push_back(position_);
}

void VectorSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FlushPolyline();
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int64_t w = int64_t{x2} - x1;
    const int64_t h = int64_t{y2} - y1;
    const int64_t frame = std::max(penWidth_, 1);
    // The outline lies inside the area, as on an image; where it meets itself, or where pen and
    // brush agree (the background of a draw), the whole area is one colour.
    if (penColor_ == brushColor_ || 2 * frame >= w || 2 * frame >= h) {
        WriteFill(x1, y1, w, h, penColor_);
        return;
    }
    if (brushColor_ != ClearBrush) {
        WriteFill(x1, y1, w, h, brushColor_);
    }
    WriteFrame(x1, y1, w, h, frame, penColor_);
}

void VectorSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    FlushPolyline();
    if (fontHeight_ <= 0 || text.empty()) {
        return;
    }
    // The character cell of the common sans-serif faces (ascent plus descent) is about 7/6 of
    // their em, and their baseline lies about four fifths of the cell below its top: the em is
    // chosen so that the text fills the cell as it does on an image.
    const int64_t baseline = int64_t{y} + (int64_t{fontHeight_} * 4 + 2) / 5;
    WriteText(x, baseline, DecimalText(int64_t{fontHeight_} * 6, 7, 2), text);
}

} // namespace vrin
