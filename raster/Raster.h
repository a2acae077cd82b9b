// SPDX-License-Identifier: MIT
// The integer rasteriser: lines and rectangles drawn into 32-bit pixels the way a classic desktop
// canvas draws them, by exact rules in integer arithmetic (no antialiasing, solid pen, plain copy).
//
// - Width 0 or 1: one pixel per step along the longer axis, both end points included; on the
//   shorter axis the pixel nearest the exact line, halves towards larger coordinates.
// - Width w >= 2: every pixel whose centre lies closer than w / 2 to the segment, so the ends are
//   round and consecutive segments join roundly. Pixel centres are at the integer points for odd
//   widths and half a pixel up and left of them for even widths, so that a line of width w is
//   exactly w pixels thick along an axis. The test is exact: a centre on the boundary itself is
//   not covered. Widths above MaxPenWidth draw as MaxPenWidth.
// - Rectangle (x1, y1, x2, y2): the pixels x1..x2-1 by y1..y2-1, an outline of the pen's width
//   (at least one pixel) inside that area in the pen colour and the rest in the brush colour.
//
// Everything outside the pixels is clipped; any 32-bit coordinates may be given.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/PixelBuffer.h"

namespace vrin::raster {

// The widest line drawn: wider than any page or screen is high, so a flake (whose line width is
// its height / 250) never reaches it, and small enough for 128-bit arithmetic to stay exact.
constexpr int32_t MaxPenWidth = 1 << 24;

// A pen of a given width, with what every line of that width shares: the round end's span on each
// row near an end point.
class Pen {
  public:
    explicit Pen(int32_t width = 1);

    int32_t Width() const { return width_; }
    bool IsThin() const { return width_ <= 1; }

    // Rows of the round end about a point (its centre row plus k): those with KMin() <= k <=
    // KMax(). On such a row the end covers x offsets from..to, from <= to, about the point. On
    // any other row the span is empty: its from lies beyond and its to before any coordinate a
    // line can have, so that it drops out of a row's union with a plain minimum and maximum.
    int64_t KMin() const { return minRow_; }
    int64_t KMax() const { return maxRow_; }
    void EndSpan(int64_t k, int64_t& from, int64_t& to) const {
        if (!ends_.empty()) { // read on every row near a line's end: kept inline
            const int64_t i = k < minRow_   ? 0
                              : k > maxRow_ ? maxRow_ - minRow_ + 2
                                            : k - minRow_ + 1;
            from = ends_[static_cast<size_t>(i)].from;
            to = ends_[static_cast<size_t>(i)].to;
            return;
        }
        if (k < minRow_ || k > maxRow_) {
            from = NoSpanFrom;
            to = NoSpanTo;
            return;
        }
        ComputeEndSpanAt(k, from, to);
    }

    static constexpr int64_t NoSpanFrom = int64_t{1} << 62;
    static constexpr int64_t NoSpanTo = -NoSpanFrom;

  private:
    void ComputeEndSpanAt(int64_t k, int64_t& from, int64_t& to) const;

    struct EndRow {
        int64_t from;
        int64_t to;
    };

    int32_t width_;
    int64_t minRow_ = 0;
    int64_t maxRow_ = -1;
    // By k - minRow_ + 1, with an empty span at each end for the rows beyond; for widths up to
    // a table limit.
    std::vector<EndRow> ends_;
};

// n pixels from p on set to `pixel`. The spans of a line are a few pixels long and those of a
// fill whole rows: both are written in blocks of 4 and 8 pixels, the last block overlapping the
// one before, instead of one pixel at a time. The spans of 4 to 8 pixels, most of a flake's, are
// two blocks that may overlap, with no loop.
inline void FillPixels(Pixel* p, int64_t n, Pixel pixel) {
    typedef Pixel Block __attribute__((vector_size(16))); // four pixels, stored at once
    const Block block = {pixel, pixel, pixel, pixel};
    if (n >= 4) {
        if (n <= 8) {
            std::memcpy(p, &block, sizeof block);
            std::memcpy(p + n - 4, &block, sizeof block);
            return;
        }
        int64_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::memcpy(p + i, &block, sizeof block);
            std::memcpy(p + i + 4, &block, sizeof block);
        }
        if (i + 4 <= n) {
            std::memcpy(p + i, &block, sizeof block);
        }
        std::memcpy(p + n - 4, &block, sizeof block);
    } else if (n >= 2) {
        const uint64_t pair = uint64_t{pixel} << 32 | pixel;
        std::memcpy(p, &pair, sizeof pair);
        std::memcpy(p + n - 2, &pair, sizeof pair);
    } else if (n == 1) {
        *p = pixel;
    }
}

// Pixels from..to of row y (both included, within the view) set to `pixel`.
inline void FillSpan(const PixelView& view, int64_t y, int64_t from, int64_t to, Pixel pixel) {
    FillPixels(view.Row(static_cast<int32_t>(y)) + from, to - from + 1, pixel);
}

// Every pixel of the view set to `pixel`.
void Fill(const PixelView& view, Pixel pixel);

// The pixels x..x+width-1 by y..y+height-1 that lie in the view.
void FillRect(const PixelView& view, int64_t x, int64_t y, int64_t width, int64_t height,
              Pixel pixel);

// A line from (x0, y0) to (x1, y1), both ends included.
void DrawLine(const PixelView& view, const Pen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              Pixel pixel);

// The blocks that make up the rectangle (x1, y1)-(x2, y2), right and bottom edges excluded, with
// an outline `penWidth` wide (at least one pixel): `block(x, y, width, height, outline)` for
// each, `outline` telling the pen's blocks from the brush's. None where x2 <= x1 or y2 <= y1.
template <typename Block>
void RectangleBlocks(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                     Block block) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int64_t frame = penWidth > 1 ? penWidth : 1;
    const int64_t width = int64_t{x2} - x1;
    const int64_t height = int64_t{y2} - y1;
    if (2 * frame >= width || 2 * frame >= height) {
        block(int64_t{x1}, int64_t{y1}, width, height, true);
        return;
    }
    block(int64_t{x1}, int64_t{y1}, width, frame, true);
    block(int64_t{x1}, y2 - frame, width, frame, true);
    block(int64_t{x1}, y1 + frame, frame, height - 2 * frame, true);
    block(x2 - frame, y1 + frame, frame, height - 2 * frame, true);
    block(x1 + frame, y1 + frame, width - 2 * frame, height - 2 * frame, false);
}

// The rectangle (x1, y1)-(x2, y2), right and bottom edges excluded: outline `penWidth` wide (at
// least one pixel) in `pen`, inside in `brush`. Nothing where x2 <= x1 or y2 <= y1.
void DrawRectangle(const PixelView& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t penWidth, Pixel pen, Pixel brush);

} // namespace vrin::raster
