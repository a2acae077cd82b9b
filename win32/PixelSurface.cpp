// SPDX-License-Identifier: MIT
#include "win32/PixelSurface.h"

#include <algorithm>
#include <climits>

#include "base/Errors.h"
#include "win32/WinApi.h"

namespace vrin {

namespace {

// Lines held at most, so that a surface that is never finished holds little.
constexpr size_t MaxHeldLines = 1 << 16;

// ClearBrush is a marker and not a colour, so callers test for it before converting a brush.
raster::Pixel toPixel(ColorRef color) {
    return raster::PixelOf(RedOf(color), GreenOf(color), BlueOf(color));
}

} // namespace

// The text surface lets go of the scratch DC while the bitmap still exists. Lines still held are
// not drawn here, so the owner calls Finish first if it wants them.
PixelSurface::~PixelSurface() {
    text_.SetDc(nullptr);
}

void PixelSurface::SetView(const raster::PixelView& view) {
    // The held lines belong to the old pixels, so they are drawn before view_ changes.
    Finish();
    view_ = view;
    // Whether holding lines pays depends on the size and the thread count, so it is decided anew
    // here. An empty view never batches.
    batched_ = view_.pixels != nullptr &&
               raster::LineBatch::Pays(view_.width, view_.height, view_.stride, threads_);
}

void PixelSurface::Finish() {
    if (!batch_.Empty()) {
        batch_.Draw(view_, threads_);
    }
}

void PixelSurface::SetDrawThreads(unsigned threads) {
    Finish();
    threads_ = threads;
    // Setting the same view again repeats the batching decision with the new thread count.
    SetView(view_);
}

void PixelSurface::SetPenWidth(int32_t width) {
    if (width != penWidth_) {
        pen_ = raster::Pen(width);
        penWidth_ = width;
    }
}

void PixelSurface::SetBrushColor(ColorRef color) {
    // ClearBrush passes unmasked so that Rectangle and TextOut still recognise it when they
    // compare.
    brushColor_ = color == ClearBrush ? ClearBrush : color & 0xFFFFFF;
    text_.SetBrushColor(brushColor_);
}

void PixelSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (view_.pixels == nullptr) {
        return;
    }
    // Lines drawn earlier must lie under the rectangle, so they reach the pixels first.
    Finish();
    if (brushColor_ != ClearBrush) {
        raster::DrawRectangle(view_, x1, y1, x2, y2, penWidth_, toPixel(penColor_),
                              toPixel(brushColor_));
        return;
    }
    const raster::Pixel pen = toPixel(penColor_);
    // With a clear brush just the blocks flagged as outline are filled; the inside keeps what was
    // there.
    raster::RectangleBlocks(x1, y1, x2, y2, penWidth_,
                            [&](int64_t x, int64_t y, int64_t w, int64_t h, bool outline) {
                                if (outline) {
                                    raster::FillRect(view_, x, y, w, h, pen);
                                }
                            });
}

void PixelSurface::MoveTo(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
}

void PixelSurface::LineTo(int32_t x, int32_t y) {
    // The start is saved and the position moved before the test for pixels, so the position stays
    // right even when nothing is drawn.
    const int32_t fromX = x_, fromY = y_;
    x_ = x;
    y_ = y;
    if (view_.pixels == nullptr) {
        return;
    }
    if (!batched_) {
        raster::DrawLine(view_, pen_, fromX, fromY, x, y, toPixel(penColor_));
        return;
    }
    batch_.Add(pen_, fromX, fromY, x, y, toPixel(penColor_));
    if (batch_.Size() >= MaxHeldLines) {
        Finish();
    }
}

DibSection& PixelSurface::scratch(int32_t width, int32_t height) {
    if (!scratch_ || scratch_->Width() < width || scratch_->Height() < height) {
        // Each side grows on its own and never shrinks: a 200 x 20 bitmap asked for 50 x 40
        // becomes 200 x 40. Both sizes are read before the old bitmap goes.
        const int32_t w = std::max(width, scratch_ ? scratch_->Width() : 1);
        const int32_t h = std::max(height, scratch_ ? scratch_->Height() : 1);
        // The text surface must leave the old DC before the bitmap that owns it is destroyed.
        text_.SetDc(nullptr);
        scratch_.reset();
        scratch_ = std::make_unique<DibSection>(w, h);
    }
    text_.SetDc(scratch_->Dc());
    return *scratch_;
}

void PixelSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (view_.pixels == nullptr || text.empty()) {
        return;
    }
    Finish();
    int32_t cellWidth = 0, cellHeight = 0;
    // Measuring needs a DC but no particular size, so any existing bitmap will do.
    scratch(1, 1);
    text_.TextExtent(text, cellWidth, cellHeight);
    // The characters may reach a little beyond their cells (overhangs, a face's own spacing).
    const int64_t margin = int64_t{cellHeight} / 2 + 2;
    // The sums are in 64 bits, so a start near the ends of the 32-bit range cannot overflow. With
    // x = 100 and a cell height of 16 the margin is 10, left is 90 and the text starts at column
    // 10 of the scratch bitmap.
    const int64_t left = std::max<int64_t>(0, int64_t{x} - margin);
    const int64_t top = std::max<int64_t>(0, int64_t{y} - margin);
    const int64_t right = std::min<int64_t>(view_.width, int64_t{x} + cellWidth + margin);
    const int64_t bottom = std::min<int64_t>(view_.height, int64_t{y} + cellHeight + margin);
    if (left >= right || top >= bottom) {
        return;
    }
    const auto width = static_cast<int32_t>(right - left);
    const auto height = static_cast<int32_t>(bottom - top);
    DibSection& dib = scratch(width, height);
    uint32_t* bits = dib.MutableBits();
    // The bitmap is reused and may hold earlier text, so the part needed is made white again. Rows
    // step by the bitmap's width, which can exceed the part's.
    for (int32_t row = 0; row < height; ++row) {
        std::fill_n(bits + static_cast<size_t>(row) * static_cast<size_t>(dib.Width()), width,
                    0x00FFFFFFu);
    }
    // In the scratch bitmap's own coordinates, which GDI's 32 bits hold: the bitmap is no larger
    // than the pixels and lies within `margin` of the text's start.
    const int64_t sx = int64_t{x} - left, sy = int64_t{y} - top;
    if (sx < INT32_MIN || sy < INT32_MIN || sx > INT32_MAX || sy > INT32_MAX) {
        return;
    }
    text_.TextOut(static_cast<int32_t>(sx), static_cast<int32_t>(sy), text);
    bits = dib.MutableBits(); // GDI has finished
    const bool solid = brushColor_ != ClearBrush;
    for (int32_t row = 0; row < height; ++row) {
        const uint32_t* from = bits + static_cast<size_t>(row) * static_cast<size_t>(dib.Width());
        raster::Pixel* to = view_.Row(static_cast<int32_t>(top + row)) + left;
        const bool cellRow = row >= sy && row < sy + cellHeight;
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t colour = from[column] & 0xFFFFFF;
            const bool inCell = solid && cellRow && column >= sx && column < sx + cellWidth;
            // Inside the cells of a solid brush background and characters are both copied;
            // elsewhere just black pixels are, so overhanging strokes survive and the image shows
            // through around them.
            if (inCell || colour == 0) {
                to[column] = 0xFF000000u | colour;
            }
        }
    }
}

} // namespace vrin
