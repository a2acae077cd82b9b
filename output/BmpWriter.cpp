#include "output/BmpWriter.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/Errors.h"
#include "flake/IntText.h"

namespace {

// Pixels are 0x00RRGGBB (0xFF in the top byte where the writer marks a colour as seen).
using Rgb = uint32_t;
constexpr int redOf(Rgb c) {
    return static_cast<int>(c >> 16 & 0xFF);
}
constexpr int greenOf(Rgb c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
constexpr int blueOf(Rgb c) {
    return static_cast<int>(c & 0xFF);
}
constexpr Rgb opaqueRgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<Rgb>(r) << 16 | static_cast<Rgb>(g) << 8 | static_cast<Rgb>(b);
}

} // namespace

namespace vrin {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;

class ByteSink {
  public:
    explicit ByteSink(std::string& out) : out_(out) {}
    void u8(uint32_t v) { out_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v);
        u16(v >> 16);
    }

  private:
    std::string& out_;
};

// A colour table built from the image, and the entry of each pixel colour.
class Palette {
  public:
    Palette() = default;

    // The image's own colours in the order they first appear (top row first) where there are no
    // more than 2^bitsPerPixel of them. Else the table is chosen greedily: first the most
    // frequent colour, then each time the colour with the largest count x squared distance to
    // the nearest colour chosen so far, so that a rare colour unlike the rest (text on the
    // flake) keeps an entry; every other colour is stored as the nearest entry.
    Palette(const raster::ConstPixelView& image, int32_t bitsPerPixel) {
        const size_t capacity = size_t{1} << bitsPerPixel;
        std::unordered_map<Rgb, size_t> slot;
        std::vector<Rgb> order;
        std::vector<uint64_t> counts;
        for (int y = 0; y < image.height; ++y) {
            const auto* line = image.Row(y);
            for (int x = 0; x < image.width; ++x) {
                const Rgb c = line[x] | 0xFF000000u;
                const auto [found, added] = slot.emplace(c, order.size());
                if (added) {
                    order.push_back(c);
                    counts.push_back(0);
                }
                ++counts[found->second];
            }
        }
        if (order.size() > capacity) {
            order = chooseSpread(order, counts, capacity);
        }
        if (order.empty()) { // an empty image still gets one entry
            order.push_back(opaqueRgb(0, 0, 0));
        }
        colors_ = order;
        for (size_t i = 0; i < colors_.size(); ++i) {
            index_.emplace(colors_[i], static_cast<uint32_t>(i));
        }
    }

    const std::vector<Rgb>& colors() const { return colors_; }

    static int distance2(Rgb a, Rgb b) {
        const int dr = redOf(a) - redOf(b);
        const int dg = greenOf(a) - greenOf(b);
        const int db = blueOf(a) - blueOf(b);
        return dr * dr + dg * dg + db * db;
    }

    uint32_t indexOf(Rgb c) {
        const auto found = index_.find(c);
        if (found != index_.end()) {
            return found->second;
        }
        uint32_t best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < colors_.size(); ++i) {
            const int distance = distance2(c, colors_[i]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<uint32_t>(i);
            }
        }
        index_.emplace(c, best);
        return best;
    }

  private:
    static std::vector<Rgb> chooseSpread(const std::vector<Rgb>& colors,
                                          const std::vector<uint64_t>& counts, size_t capacity) {
        // nearest[i]: squared distance from colour i to the nearest chosen one (0 once chosen).
        std::vector<uint64_t> nearest(colors.size(), std::numeric_limits<uint32_t>::max());
        std::vector<Rgb> chosen;
        while (chosen.size() < capacity) {
            size_t best = 0;
            uint64_t bestScore = 0;
            for (size_t i = 0; i < colors.size(); ++i) {
                const uint64_t score = counts[i] * nearest[i];
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            if (bestScore == 0) {
                break;
            }
            chosen.push_back(colors[best]);
            for (size_t i = 0; i < colors.size(); ++i) {
                nearest[i] = std::min<uint64_t>(nearest[i], distance2(colors[i], colors[best]));
            }
        }
        return chosen;
    }

    std::vector<Rgb> colors_;
    std::unordered_map<Rgb, uint32_t> index_; // remembers the nearest entry once found
};

} // namespace

bool IsBmpDepth(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

uint64_t BmpRowSize(int32_t width, int32_t bitsPerPixel) {
    const uint64_t bits =
        static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(bitsPerPixel);
    return (bits + 31) / 32 * 4;
}

std::string BmpBytes(const raster::ConstPixelView& image, int32_t bitsPerPixel) {
    if (!IsBmpDepth(bitsPerPixel)) {
        throw VrinError("Invalid bitmap depth (" + IntToStr(bitsPerPixel) + " bits per pixel)");
    }
    const int32_t width = image.width;
    const int32_t height = image.height;

    Palette palette;
    if (bitsPerPixel <= 8) {
        palette = Palette(image, bitsPerPixel);
    }
    const uint64_t rowSize = BmpRowSize(width, bitsPerPixel);
    const uint64_t imageSize = rowSize * static_cast<uint64_t>(height);
    const uint64_t offset = FileHeaderSize + InfoHeaderSize + 4 * uint64_t{palette.colors().size()};
    const uint64_t fileSize = offset + imageSize;
    if (fileSize > std::numeric_limits<uint32_t>::max()) {
        throw OutOfResourcesError("The image is too large for a bitmap file");
    }

    std::string out;
    out.reserve(static_cast<size_t>(fileSize));
    ByteSink sink(out);
    sink.u8('B');
    sink.u8('M');
    sink.u32(static_cast<uint32_t>(fileSize));
    sink.u16(0);
    sink.u16(0);
    sink.u32(static_cast<uint32_t>(offset));

    sink.u32(InfoHeaderSize);
    sink.u32(static_cast<uint32_t>(width));
    sink.u32(static_cast<uint32_t>(height)); // positive: the bottom row comes first
    sink.u16(1);                             // planes
    sink.u16(static_cast<uint32_t>(bitsPerPixel));
    sink.u32(0); // BI_RGB
    sink.u32(static_cast<uint32_t>(imageSize));
    sink.u32(0); // horizontal resolution
    sink.u32(0); // vertical resolution
    sink.u32(static_cast<uint32_t>(palette.colors().size()));
    sink.u32(0); // important colours: all
    for (const Rgb c : palette.colors()) {
        sink.u8(static_cast<uint32_t>(blueOf(c)));
        sink.u8(static_cast<uint32_t>(greenOf(c)));
        sink.u8(static_cast<uint32_t>(redOf(c)));
        sink.u8(0);
    }

    out.resize(static_cast<size_t>(fileSize), '\0'); // the rows, padding zero
    auto* pixels = reinterpret_cast<unsigned char*>(&out[static_cast<size_t>(offset)]);
    for (int32_t y = 0; y < height; ++y) {
        const auto* line = image.Row(height - 1 - y);
        unsigned char* row = pixels + static_cast<size_t>(rowSize) * static_cast<size_t>(y);
        switch (bitsPerPixel) {
        case 32:
            for (int32_t x = 0; x < width; ++x) {
                row[4 * x] = static_cast<unsigned char>(blueOf(line[x]));
                row[4 * x + 1] = static_cast<unsigned char>(greenOf(line[x]));
                row[4 * x + 2] = static_cast<unsigned char>(redOf(line[x]));
            }
            break;
        case 24:
            for (int32_t x = 0; x < width; ++x) {
                row[3 * x] = static_cast<unsigned char>(blueOf(line[x]));
                row[3 * x + 1] = static_cast<unsigned char>(greenOf(line[x]));
                row[3 * x + 2] = static_cast<unsigned char>(redOf(line[x]));
            }
            break;
        case 16:
            for (int32_t x = 0; x < width; ++x) {
                const Rgb c = line[x];
                const auto v = static_cast<uint32_t>((redOf(c) >> 3) << 10 | (greenOf(c) >> 3) << 5 |
                                                     blueOf(c) >> 3);
                row[2 * x] = static_cast<unsigned char>(v & 0xFF);
                row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
            }
            break;
        default: // 1, 4 or 8 bits: indexes packed from the high bits of each byte
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t index = palette.indexOf(line[x] | 0xFF000000u);
                const auto bit = static_cast<size_t>(x) * static_cast<size_t>(bitsPerPixel);
                const auto shift =
                    static_cast<unsigned>(8 - bitsPerPixel - static_cast<int>(bit % 8));
                row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | index << shift);
            }
            break;
        }
    }
    return out;
}

} // namespace vrin
