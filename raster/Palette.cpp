// SPDX-License-Identifier: MIT
#include "raster/Palette.h"

#include <array>
#include <cstring>

namespace vrin::raster {

namespace {

// An open-addressed table from colour to palette index, at most half full.
class ColorTable {
  public:
    ColorTable() { slots_.fill(Empty); }

    // The index of `color`, added at the end of `palette` where it is new; -1 where the palette
    // is full.
    int Find(Pixel color, std::vector<Pixel>& palette) {
        std::size_t slot = (color * 2654435761u) >> (32 - Bits);
        while (slots_[slot] != Empty) {
            if (palette[static_cast<std::size_t>(slots_[slot])] == color) {
                return slots_[slot];
            }
            slot = (slot + 1) & (Size - 1);
        }
        if (palette.size() == MaxPaletteSize) {
            return -1;
        }
        slots_[slot] = static_cast<int16_t>(palette.size());
        palette.push_back(color);
        return slots_[slot];
    }

  private:
    static constexpr int Bits = 9;
    static constexpr std::size_t Size = std::size_t{1} << Bits;
    static constexpr int16_t Empty = -1;
    std::array<int16_t, Size> slots_;
};

} // namespace

bool IndexColors(const ConstPixelView& pixels, bool opaque, uint8_t* indices,
                 std::ptrdiff_t indexStride, std::vector<Pixel>& palette) {
    palette.clear();
    if (pixels.width <= 0) {
        return true;
    }
    ColorTable table;
    const Pixel alpha = opaque ? 0xFF000000u : 0u;
    const auto width = static_cast<size_t>(pixels.width);
    for (int32_t y = 0; y < pixels.height; ++y) {
        const Pixel* row = pixels.Row(y);
        uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * indexStride;
        // Rows above and below the figure repeat the one before them.
        if (y > 0 && std::memcmp(row, pixels.Row(y - 1), width * sizeof(Pixel)) == 0) {
            std::memcpy(out, out - indexStride, width);
            continue;
        }
        // Most pixels repeat the one before them: the background, a line's run.
        Pixel last = row[0] | alpha;
        int index = table.Find(last, palette);
        if (index < 0) {
            return false;
        }
        for (size_t x = 0; x < width;) {
            const Pixel p = row[x] | alpha;
            if (p != last) {
                index = table.Find(p, palette);
                if (index < 0) {
                    return false;
                }
                last = p;
            }
            // The run of this colour, four pixels at a time.
            size_t end = x + 1;
            while (end + 4 <= width &&
                   (((row[end] | alpha) == last) & ((row[end + 1] | alpha) == last) &
                    ((row[end + 2] | alpha) == last) & ((row[end + 3] | alpha) == last))) {
                end += 4;
            }
            while (end < width && (row[end] | alpha) == last) {
                ++end;
            }
            std::memset(out + x, index, end - x);
            x = end;
        }
    }
    return true;
}

} // namespace vrin::raster
