#include "raster/Palette.h"

#include <array>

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
    for (int32_t y = 0; y < pixels.height; ++y) {
        const Pixel* row = pixels.Row(y);
        uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * indexStride;
        // Most pixels repeat the one before them: the background, a line's run.
        Pixel last = row[0] | alpha;
        int index = table.Find(last, palette);
        if (index < 0) {
            return false;
        }
        for (int32_t x = 0; x < pixels.width; ++x) {
            const Pixel p = row[x] | alpha;
            if (p != last) {
                index = table.Find(p, palette);
                if (index < 0) {
                    return false;
                }
                last = p;
            }
            out[x] = static_cast<uint8_t>(index);
        }
    }
    return true;
}

} // namespace vrin::raster
