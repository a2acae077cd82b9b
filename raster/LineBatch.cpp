// SPDX-License-Identifier: MIT
#include "raster/LineBatch.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace vrin::raster {

namespace {

// A band of about this many bytes of pixels stays in a core's cache while its lines are drawn.
constexpr int64_t BandBytes = 256 * 1024;
// Images from this many pixels on are drawn band by band also on one thread: measured at
// 8192 x 6144 a third faster than line by line, at 1600 x 1200 slower.
constexpr int64_t BandedPixels = 4 * 1024 * 1024;
// Images below this many pixels are drawn on one thread: starting threads costs more than they
// save there.
constexpr int64_t ThreadedPixels = 512 * 1024;
// Tiles per thread on a threaded draw, so that the heavy middle of a flake, where every arm
// meets, is shared out among the threads instead of falling to one of them.
constexpr int64_t TilesPerThread = 24;
// Band entries noted at most at once (lines times the bands they reach); more lines are drawn
// in groups one after the other, which keeps their order.
constexpr size_t MaxEntries = size_t{1} << 22;

} // namespace

void LineBatch::Add(const Pen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Pixel pixel) {
    if (pens_.empty() || pens_.back().Width() != pen.Width()) {
        pens_.push_back(pen);
    }
    lines_.push_back({x0, y0, x1, y1, pixel, static_cast<uint32_t>(pens_.size() - 1)});
}

void LineBatch::Clear() {
    lines_.clear();
    pens_.clear();
}

LineBatch::RowReach LineBatch::ReachOf(const HeldLine& line) const {
    const int64_t reach = std::max(pens_[line.pen].Width(), 1);
    return {int64_t{std::min(line.y0, line.y1)} - reach,
            int64_t{std::max(line.y0, line.y1)} + reach};
}

LineBatch::Layout LineBatch::LayoutFor(int32_t width, int32_t height, std::ptrdiff_t stride,
                                       unsigned threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    const int64_t rowBytes = std::max<int64_t>(stride, 1) * static_cast<int64_t>(sizeof(Pixel));
    const auto bandRows = static_cast<int32_t>(std::clamp<int64_t>(BandBytes / rowBytes, 8, 1024));
    if (int64_t{width} * height < ThreadedPixels || threads <= 1) {
        return {bandRows, 1, 1};
    }
    // Enough tiles for every thread to get many of them, cut across the columns as far as the
    // bands alone do not give that many, and no narrower than a few cache lines.
    const int64_t bands = (int64_t{height} + bandRows - 1) / bandRows;
    const int64_t wanted = TilesPerThread * threads;
    const int64_t strips =
        std::clamp<int64_t>((wanted + bands - 1) / bands, 1, std::max<int64_t>(width / 64, 1));
    return {bandRows, static_cast<int32_t>(strips), threads};
}

bool LineBatch::Pays(int32_t width, int32_t height, std::ptrdiff_t stride, unsigned threads) {
    return LayoutFor(width, height, stride, threads).threads > 1 ||
           int64_t{width} * height >= BandedPixels;
}

void LineBatch::Draw(const PixelView& view, unsigned threads) {
    Draw(view, LayoutFor(view.width, view.height, view.stride, threads));
}

void LineBatch::Bin(int32_t height, int32_t bandRows) {
    // Called with lines_ cut to the group being drawn.
    const size_t bands = (static_cast<size_t>(height) + bandRows - 1) / bandRows;
    bandStart_.assign(bands + 1, 0);
    for (const HeldLine& line : lines_) {
        const RowReach rows = ReachOf(line);
        const int64_t top = std::max<int64_t>(rows.top, 0);
        const int64_t bottom = std::min<int64_t>(rows.bottom, height - 1);
        for (int64_t b = top / bandRows; top <= bottom && b <= bottom / bandRows; ++b) {
            ++bandStart_[static_cast<size_t>(b) + 1];
        }
    }
    for (size_t b = 0; b < bands; ++b) {
        bandStart_[b + 1] += bandStart_[b];
    }
    bandLines_.resize(bandStart_[bands]);
    std::vector<uint32_t> next(bandStart_.begin(), bandStart_.end() - 1);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const RowReach rows = ReachOf(lines_[i]);
        const int64_t top = std::max<int64_t>(rows.top, 0);
        const int64_t bottom = std::min<int64_t>(rows.bottom, height - 1);
        for (int64_t b = top / bandRows; top <= bottom && b <= bottom / bandRows; ++b) {
            bandLines_[next[static_cast<size_t>(b)]++] = static_cast<uint32_t>(i);
        }
    }
}

void LineBatch::DrawTile(const PixelView& view, const Layout& layout, size_t tile) const {
    const size_t band = tile / static_cast<size_t>(layout.strips);
    const int64_t strip = static_cast<int64_t>(tile % static_cast<size_t>(layout.strips));
    const int64_t top = static_cast<int64_t>(band) * layout.bandRows;
    const SpanClip clip{strip * view.width / layout.strips, top,
                        (strip + 1) * view.width / layout.strips - 1,
                        std::min<int64_t>(top + layout.bandRows, view.height) - 1};
    Pixel* const pixels = view.pixels;
    const std::ptrdiff_t stride = view.stride;
    for (uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
        const HeldLine& line = lines_[bandLines_[k]];
        const Pen& pen = pens_[line.pen];
        if (layout.strips > 1) {
            const int64_t reach = std::max(pen.Width(), 1);
            if (int64_t{std::min(line.x0, line.x1)} - reach > clip.right ||
                int64_t{std::max(line.x0, line.x1)} + reach < clip.left) {
                continue;
            }
        }
        const Pixel pixel = line.pixel;
        LineSpansIn(clip, pen, line.x0, line.y0, line.x1, line.y1,
                    [pixels, stride, pixel](int64_t y, int64_t from, int64_t to) {
                        FillPixels(pixels + y * stride + from, to - from + 1, pixel);
                    });
    }
}

void LineBatch::DrawBands(const PixelView& view, int32_t bandRows) {
    walks_.resize(lines_.size());
    walking_.assign(lines_.size(), 0);
    Pixel* const pixels = view.pixels;
    const std::ptrdiff_t stride = view.stride;
    const size_t bands = bandStart_.size() - 1;
    // Wide lines whose walk fits in 64 bits are walked on; the others (thin lines, coordinates
    // far outside) are worked out anew in each band, cut to it.
    constexpr int64_t Small = int64_t{1} << 26;
    const bool smallArea = view.width < Small && view.height < Small;
    auto fits = [](int32_t v) { return v >= -Small && v <= Small; };
    for (size_t band = 0; band < bands; ++band) {
        const int64_t top = static_cast<int64_t>(band) * bandRows;
        const int64_t bottom = std::min<int64_t>(top + bandRows, view.height) - 1;
        for (uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
            const uint32_t i = bandLines_[k];
            const HeldLine& line = lines_[i];
            const Pen& pen = pens_[line.pen];
            const Pixel pixel = line.pixel;
            auto sink = [pixels, stride, pixel](int64_t y, int64_t from, int64_t to) {
                FillPixels(pixels + y * stride + from, to - from + 1, pixel);
            };
            if (!pen.IsThin() && smallArea && fits(line.x0) && fits(line.y0) && fits(line.x1) &&
                fits(line.y1)) {
                if (walking_[i] == 0) {
                    walks_[i] = detail::WideLineWalk<int64_t>(
                        SpanClip{0, top, int64_t{view.width} - 1, int64_t{view.height} - 1}, pen,
                        line.x0, line.y0, line.x1, line.y1);
                    walking_[i] = 1;
                }
                walks_[i].RowsTo(bottom, sink);
            } else {
                LineSpansIn(SpanClip{0, top, int64_t{view.width} - 1, bottom}, pen, line.x0,
                            line.y0, line.x1, line.y1, sink);
            }
        }
    }
}

void LineBatch::Draw(const PixelView& view, const Layout& layout) {
    if (view.width <= 0 || view.height <= 0 || lines_.empty()) {
        Clear();
        return;
    }
    // The lines in groups whose band entries stay within MaxEntries, each drawn whole before
    // the next; a group has at least one line.
    std::vector<HeldLine> all;
    all.swap(lines_);
    const size_t bandRows = static_cast<size_t>(std::max(layout.bandRows, 1));
    const Layout cut{static_cast<int32_t>(bandRows), std::max(layout.strips, 1),
                     std::max(layout.threads, 1u)};
    size_t first = 0;
    try {
        while (first < all.size()) {
            size_t last = first, entries = 0;
            while (last < all.size()) {
                const RowReach rows = ReachOf(all[last]);
                const int64_t top = std::max<int64_t>(rows.top, 0);
                const int64_t bottom = std::min<int64_t>(rows.bottom, view.height - 1);
                const size_t bands =
                    top <= bottom
                        ? static_cast<size_t>(bottom / cut.bandRows - top / cut.bandRows + 1)
                        : 0;
                if (last > first && entries + bands > MaxEntries) {
                    break;
                }
                entries += bands;
                ++last;
            }
            lines_.assign(all.begin() + static_cast<std::ptrdiff_t>(first),
                          all.begin() + static_cast<std::ptrdiff_t>(last));
            Bin(view.height, cut.bandRows);
            if (cut.threads <= 1 && cut.strips <= 1) {
                DrawBands(view, cut.bandRows);
                first = last;
                continue;
            }
            const size_t tiles = (bandStart_.size() - 1) * static_cast<size_t>(cut.strips);
            std::atomic<size_t> nextTile{0};
            auto work = [&] {
                for (size_t t = nextTile++; t < tiles; t = nextTile++) {
                    DrawTile(view, cut, t);
                }
            };
            std::vector<std::thread> helpers;
            helpers.reserve(cut.threads);
            for (unsigned t = 1; t < cut.threads && t < tiles; ++t) {
                try {
                    helpers.emplace_back(work);
                } catch (const std::system_error&) {
                    break; // the threads there are draw the rest
                }
            }
            work();
            for (std::thread& helper : helpers) {
                helper.join();
            }
            first = last;
        }
    } catch (const std::bad_alloc&) {
        // No room to note the bands: the rest drawn line by line, which needs none.
        for (size_t i = first; i < all.size(); ++i) {
            const HeldLine& line = all[i];
            DrawLine(view, pens_[line.pen], line.x0, line.y0, line.x1, line.y1, line.pixel);
        }
    }
    Clear();
}

} // namespace vrin::raster
