// SPDX-License-Identifier: MIT
// Lines held to be drawn together, in the order of the image's memory instead of the order they
// were given: the image is cut into bands of rows, every line is noted in each band it reaches,
// and the bands are drawn one after another, each with its own lines in the order they came, cut
// to the band. A pixel lies in one band only and sees the lines that reach it in their own order,
// so the pixels are exactly those of drawing each line in turn with DrawLine; a band's rows stay
// in the cache while its lines are drawn. Bands (cut into tiles of columns as well) can be drawn
// on several threads at once, with the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/LineSpans.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

namespace vrin::raster {

class LineBatch {
  public:
    // Holds a line from (x0, y0) to (x1, y1), both ends included, drawn with `pen` in `pixel`
    // after every line held before it.
    void Add(const Pen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Pixel pixel);

    size_t Size() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    // Lets go of every held line without drawing it.
    void Clear();

    // Draws every held line into `view`, the same pixels as DrawLine for each line in turn, and
    // holds none afterwards. Throws nothing: without memory for the bands it draws line by line. Up
    // to `threads` threads draw (0: one per core), the calling one among them; an image too small
    // for more threads to pay is drawn on the calling thread alone, and where a thread cannot be
    // started the others draw its share.
    void Draw(const PixelView& view, unsigned threads = 1);

    // How Draw cuts a view of width x height pixels (stride pixels a row) for `threads` threads:
    // bands of BandRows rows (the last one may be shorter), each cut into Strips tiles of columns,
    // drawn on Threads threads. Exposed for the benchmarks and tests.
    struct Layout {
        int32_t bandRows;
        int32_t strips;
        unsigned threads;
    };
    static Layout LayoutFor(int32_t width, int32_t height, std::ptrdiff_t stride, unsigned threads);
    // Whether holding the lines for Draw is faster than drawing each at once with DrawLine on a
    // view of that size: where threads share the draw, or where the image is far larger than a
    // core's caches. Smaller images drawn on one thread mostly stay in the caches anyway, and
    // holding their lines costs more than it saves.
    static bool Pays(int32_t width, int32_t height, std::ptrdiff_t stride, unsigned threads);
    // Draws as Draw does with the cut given instead of the one LayoutFor chooses.
    void Draw(const PixelView& view, const Layout& layout);

  private:
    struct HeldLine {
        int32_t x0, y0, x1, y1;
        Pixel pixel;
        uint32_t pen; // into pens_
    };
    // The rows a line's pixels can lie on, a little more than the exact ones.
    struct RowReach {
        int64_t top;
        int64_t bottom;
    };
    RowReach ReachOf(const HeldLine& line) const;
    // The lines of each band: bandStart_[b] .. bandStart_[b + 1] in bandLines_.
    void Bin(int32_t height, int32_t bandRows);
    void DrawTile(const PixelView& view, const Layout& layout, size_t tile) const;
    // All bands in turn on the calling thread, each line worked out once and walked on band by
    // band.
    void DrawBands(const PixelView& view, int32_t bandRows);

    std::vector<Pen> pens_;
    std::vector<HeldLine> lines_;
    std::vector<uint32_t> bandStart_;
    std::vector<uint32_t> bandLines_;
    // DrawBands' walk of each line, set up in the first band it reaches.
    std::vector<detail::WideLineWalk<int64_t>> walks_;
    std::vector<uint8_t> walking_;
};

} // namespace vrin::raster
