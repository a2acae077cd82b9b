// SPDX-License-Identifier: MIT
#include "output/BmpWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "base/Errors.h"
#include "flake/IntText.h"

namespace vrin {

namespace {

using raster::BlueOf;
using raster::GreenOf;
using raster::Pixel;
using raster::RedOf;

constexpr Pixel Opaque = 0xFF000000u;

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;

// The headers and the colour table, gathered before they are handed on in one piece.
class ByteSink {
  public:
    explicit ByteSink(std::string& out) : out_(out) {}
    void U8(uint32_t v) { out_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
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
        std::unordered_map<Pixel, size_t> slot;
        std::vector<Pixel> order;
        std::vector<uint64_t> counts;
        for (int32_t y = 0; y < image.height; ++y) {
            const Pixel* line = image.Row(y);
            for (int32_t x = 0; x < image.width; ++x) {
                const Pixel c = line[x] | Opaque;
                const auto [found, added] = slot.emplace(c, order.size());
                if (added) {
                    order.push_back(c);
                    counts.push_back(0);
                }
                ++counts[found->second];
            }
        }
        if (order.size() > capacity) {
            order = ChooseSpread(order, counts, capacity);
        }
        if (order.empty()) { // an empty image still gets one entry
            order.push_back(raster::PixelOf(0, 0, 0));
        }
        colors_ = order;
        for (size_t i = 0; i < colors_.size(); ++i) {
            index_.emplace(colors_[i], static_cast<uint32_t>(i));
        }
    }

    const std::vector<Pixel>& Colors() const { return colors_; }

    static int Distance2(Pixel a, Pixel b) {
        const int dr = RedOf(a) - RedOf(b);
        const int dg = GreenOf(a) - GreenOf(b);
        const int db = BlueOf(a) - BlueOf(b);
        return dr * dr + dg * dg + db * db;
    }

    uint32_t IndexOf(Pixel c) {
        const auto found = index_.find(c);
        if (found != index_.end()) {
            return found->second;
        }
        uint32_t best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (size_t i = 0; i < colors_.size(); ++i) {
            const int distance = Distance2(c, colors_[i]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<uint32_t>(i);
            }
        }
        index_.emplace(c, best);
        return best;
    }

  private:
    static std::vector<Pixel> ChooseSpread(const std::vector<Pixel>& colors,
                                           const std::vector<uint64_t>& counts, size_t capacity) {
        // nearest[i]: squared distance from colour i to the nearest chosen one (0 once chosen).
        std::vector<uint64_t> nearest(colors.size(), std::numeric_limits<uint32_t>::max());
        std::vector<Pixel> chosen;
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
                nearest[i] = std::min<uint64_t>(nearest[i], Distance2(colors[i], colors[best]));
            }
        }
        return chosen;
    }

    std::vector<Pixel> colors_;
    std::unordered_map<Pixel, uint32_t> index_; // remembers the nearest entry once found
};

// Each pixel's channels as the bytes blue, green, red (and 0 at 32 bits). A pixel word is
// 0xAARRGGBB, so on a little-endian machine its bytes in memory are already blue, green, red:
// whole words are written there, eight pixels at a time at 24 bits.
constexpr bool LittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

void Row32(const Pixel* line, int32_t width, unsigned char* row) {
    for (int32_t x = 0; x < width; ++x) {
        const Pixel p = line[x] & 0xFFFFFFu;
        if constexpr (LittleEndian) {
            std::memcpy(row + 4 * static_cast<size_t>(x), &p, 4);
        } else {
            row[4 * x] = BlueOf(p);
            row[4 * x + 1] = GreenOf(p);
            row[4 * x + 2] = RedOf(p);
            row[4 * x + 3] = 0;
        }
    }
}

void Row24(const Pixel* line, int32_t width, unsigned char* row) {
    int32_t x = 0;
    if constexpr (LittleEndian) {
        for (; x + 8 <= width; x += 8) {
            // Twenty-four bytes as three 8-byte words, built in registers.
            uint64_t p[8];
            for (int i = 0; i < 8; ++i) {
                p[i] = line[x + i] & 0xFFFFFFu;
            }
            const uint64_t w0 = p[0] | p[1] << 24 | p[2] << 48;
            const uint64_t w1 = p[2] >> 16 | p[3] << 8 | p[4] << 32 | p[5] << 56;
            const uint64_t w2 = p[5] >> 8 | p[6] << 16 | p[7] << 40;
            unsigned char* out = row + 3 * static_cast<size_t>(x);
            std::memcpy(out, &w0, sizeof w0);
            std::memcpy(out + 8, &w1, sizeof w1);
            std::memcpy(out + 16, &w2, sizeof w2);
        }
    }
    for (; x < width; ++x) {
        row[3 * x] = BlueOf(line[x]);
        row[3 * x + 1] = GreenOf(line[x]);
        row[3 * x + 2] = RedOf(line[x]);
    }
}

void Row16(const Pixel* line, int32_t width, unsigned char* row) {
    for (int32_t x = 0; x < width; ++x) {
        const Pixel c = line[x];
        const auto v =
            static_cast<uint32_t>((RedOf(c) >> 3) << 10 | (GreenOf(c) >> 3) << 5 | BlueOf(c) >> 3);
        row[2 * x] = static_cast<unsigned char>(v & 0xFF);
        row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
    }
}

void RowIndexed(const Pixel* line, int32_t width, int32_t bitsPerPixel, Palette& palette,
                unsigned char* row) {
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t index = palette.IndexOf(line[x] | Opaque);
        const auto bit = static_cast<size_t>(x) * static_cast<size_t>(bitsPerPixel);
        const auto shift = static_cast<unsigned>(8 - bitsPerPixel - static_cast<int>(bit % 8));
        row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | index << shift);
    }
}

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

uint64_t BmpFileSize(int32_t width, int32_t height, int32_t bitsPerPixel) {
    const uint64_t colours = bitsPerPixel <= 8 ? uint64_t{1} << std::max(bitsPerPixel, 0) : 0;
    return FileHeaderSize + InfoHeaderSize + 4 * colours +
           BmpRowSize(width, bitsPerPixel) * static_cast<uint64_t>(std::max(height, 0));
}

namespace {

// The whole file's size, which the format holds in 32 bits.
uint64_t CheckedFileSize(int32_t width, int32_t height, int32_t bitsPerPixel, size_t colours) {
    const uint64_t imageSize = BmpRowSize(width, bitsPerPixel) * static_cast<uint64_t>(height);
    const uint64_t fileSize = FileHeaderSize + InfoHeaderSize + 4 * uint64_t{colours} + imageSize;
    if (fileSize > MaxBmpFileSize) {
        throw OutOfResourcesError("The image is too large for a bitmap file");
    }
    return fileSize;
}

} // namespace

bool IsDirectBmpDepth(int32_t bitsPerPixel) {
    return bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

void CheckDirectBmp(const raster::ConstPixelView& image, int32_t bitsPerPixel) {
    if (!IsDirectBmpDepth(bitsPerPixel)) {
        throw VrinError("Invalid bitmap depth (" + IntToStr(bitsPerPixel) + " bits per pixel)");
    }
    CheckedFileSize(std::max(image.width, 0), std::max(image.height, 0), bitsPerPixel, 0);
}

void WriteBmp(const raster::ConstPixelView& image, int32_t bitsPerPixel, ByteOutput& output) {
    if (!IsBmpDepth(bitsPerPixel)) {
        throw VrinError("Invalid bitmap depth (" + IntToStr(bitsPerPixel) + " bits per pixel)");
    }
    const int32_t width = std::max(image.width, 0);
    const int32_t height = std::max(image.height, 0);

    Palette palette;
    if (bitsPerPixel <= 8) {
        palette = Palette(image, bitsPerPixel);
    }
    const uint64_t rowSize = BmpRowSize(width, bitsPerPixel);
    const uint64_t imageSize = rowSize * static_cast<uint64_t>(height);
    const uint64_t offset = FileHeaderSize + InfoHeaderSize + 4 * uint64_t{palette.Colors().size()};
    const uint64_t fileSize = CheckedFileSize(width, height, bitsPerPixel, palette.Colors().size());

    std::string out;
    out.reserve(static_cast<size_t>(offset));
    ByteSink sink(out);
    sink.U8('B');
    sink.U8('M');
    sink.U32(static_cast<uint32_t>(fileSize));
    sink.U16(0);
    sink.U16(0);
    sink.U32(static_cast<uint32_t>(offset));

    sink.U32(InfoHeaderSize);
    sink.U32(static_cast<uint32_t>(width));
    sink.U32(static_cast<uint32_t>(height)); // positive: the bottom row comes first
    sink.U16(1);                             // planes
    sink.U16(static_cast<uint32_t>(bitsPerPixel));
    sink.U32(0); // BI_RGB
    sink.U32(static_cast<uint32_t>(imageSize));
    sink.U32(0); // horizontal resolution
    sink.U32(0); // vertical resolution
    sink.U32(static_cast<uint32_t>(palette.Colors().size()));
    sink.U32(0); // important colours: all
    for (const Pixel c : palette.Colors()) {
        sink.U8(BlueOf(c));
        sink.U8(GreenOf(c));
        sink.U8(RedOf(c));
        sink.U8(0);
    }
    output.Write(out.data(), out.size());

    // The rows, the bottom one first, each encoded into one small buffer and then handed on:
    // every byte of the file is written once. The padding and the unused bits stay zero.
    std::vector<unsigned char> row(static_cast<size_t>(rowSize), 0);
    for (int32_t y = 0; y < height; ++y) {
        const Pixel* line = image.Row(height - 1 - y);
        switch (bitsPerPixel) {
        case 32:
            Row32(line, width, row.data());
            break;
        case 24:
            Row24(line, width, row.data());
            break;
        case 16:
            Row16(line, width, row.data());
            break;
        default: // 1, 4 or 8 bits: indexes packed from the high bits of each byte
            std::fill(row.begin(), row.end(), 0);
            RowIndexed(line, width, bitsPerPixel, palette, row.data());
            break;
        }
        output.Write(reinterpret_cast<const char*>(row.data()), row.size());
    }
}

std::string BmpBytes(const raster::ConstPixelView& image, int32_t bitsPerPixel) {
    class StringOutput : public ByteOutput {
      public:
        void Write(const char* bytes, size_t count) override {
            if (bytes_.empty()) { // the headers come first and tell the whole size
                const auto byte = [bytes](int i) { return uint32_t{uint8_t(bytes[i])}; };
                bytes_.reserve(byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24);
            }
            bytes_.append(bytes, count);
        }
        std::string bytes_;
    } output;
    WriteBmp(image, bitsPerPixel, output);
    return std::move(output.bytes_);
}

} // namespace vrin
