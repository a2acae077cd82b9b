// SPDX-License-Identifier: MIT
#include "raster/Raster.h"

#include <algorithm>

#include "raster/LineSpans.h"

namespace vrin::raster {

namespace {

// The round end's span on row k about its point: in doubled coordinates the centres with
// (2 dx + s)^2 < w^2 - (2k + s)^2, that is |2 dx + s| <= r with r the largest whole number whose
// square is below the right side.
void ComputeEndSpan(int64_t w, int64_t k, int64_t& from, int64_t& to) {
    const int64_t s = w % 2 == 0 ? 1 : 0;
    const int64_t across = 2 * k + s;
    const int64_t r = detail::SqrtBelow(detail::Int128{w} * w - across * across);
    from = -detail::FloorDiv<int64_t>(r + s, 2);
    to = detail::FloorDiv<int64_t>(r - s, 2);
}

// Pens up to this width keep their round end's spans in a table.
constexpr int32_t EndTableLimit = 4096;

} // namespace

Pen::Pen(int32_t width) : width_(std::min(width, MaxPenWidth)) {
    if (width_ <= 1) {
        return;
    }
    const int64_t w = width_;
    const int64_t s = w % 2 == 0 ? 1 : 0;
    // The rows k with |2k + s| < w.
    minRow_ = detail::FloorDiv<int64_t>(-w - s, 2) + 1;
    maxRow_ = detail::FloorDiv<int64_t>(w - s - 1, 2);
    if (width_ <= EndTableLimit) {
        ends_.push_back({NoSpanFrom, NoSpanTo});
        for (int64_t k = minRow_; k <= maxRow_; ++k) {
            int64_t from = 0, to = 0;
            ComputeEndSpan(w, k, from, to);
            ends_.push_back({from, to});
        }
        ends_.push_back({NoSpanFrom, NoSpanTo});
    }
}

void Pen::ComputeEndSpanAt(int64_t k, int64_t& from, int64_t& to) const {
    ComputeEndSpan(width_, k, from, to);
}

void Fill(const PixelView& view, Pixel pixel) {
    if (view.width <= 0 || view.height <= 0) {
        return;
    }
    if (view.stride == view.width) {
        FillPixels(view.pixels,
                   static_cast<int64_t>(view.width) * static_cast<int64_t>(view.height), pixel);
        return;
    }
    for (int32_t y = 0; y < view.height; ++y) {
        FillPixels(view.Row(y), view.width, pixel);
    }
}

void FillRect(const PixelView& view, int64_t x, int64_t y, int64_t width, int64_t height,
              Pixel pixel) {
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(x + width, view.width); // excluded
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(y + height, view.height);
    if (left >= right || top >= bottom) {
        return;
    }
    if (left == 0 && right == view.width && top == 0 && bottom == view.height) {
        Fill(view, pixel);
        return;
    }
    for (int64_t row = top; row < bottom; ++row) {
        FillPixels(view.Row(static_cast<int32_t>(row)) + left, right - left, pixel);
    }
}

void DrawLine(const PixelView& view, const Pen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              Pixel pixel) {
    // The view's fields by value, so that the compiler need not reload them after every store.
    Pixel* const pixels = view.pixels;
    const std::ptrdiff_t stride = view.stride;
    LineSpans(view.width, view.height, pen, x0, y0, x1, y1,
              [pixels, stride, pixel](int64_t y, int64_t from, int64_t to) {
                  FillPixels(pixels + y * stride + from, to - from + 1, pixel);
              });
}

void DrawRectangle(const PixelView& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t penWidth, Pixel pen, Pixel brush) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    if (pen == brush) { // the background of a draw: one colour all over
        FillRect(view, x1, y1, int64_t{x2} - x1, int64_t{y2} - y1, pen);
        return;
    }
    RectangleBlocks(x1, y1, x2, y2, penWidth,
                    [&](int64_t x, int64_t y, int64_t width, int64_t height, bool outline) {
                        FillRect(view, x, y, width, height, outline ? pen : brush);
                    });
}

} // namespace vrin::raster
