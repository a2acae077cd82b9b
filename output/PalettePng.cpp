// SPDX-License-Identifier: MIT
#include "output/PalettePng.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "base/Errors.h"
#include "raster/Palette.h"

namespace vrin {

namespace {

void AppendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift));
    }
}

// A chunk: its length, its type, its data and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const char* data, size_t size) {
    AppendBigEndian(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data, size);
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(size + 4));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
    AppendChunk(out, type, data.data(), data.size());
}

// A keyword: 1 to 79 printable Latin-1 characters, no blank at either end nor two in a row.
bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 79 || key.front() == ' ' || key.back() == ' ' ||
        key.find("  ") != std::string::npos) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 32 && u <= 126) || u >= 161;
    });
}

// The most bytes one IDAT chunk is given; larger data goes into several.
constexpr size_t MaxChunkData = size_t{1} << 30;

} // namespace

bool PalettePng::Encode(const raster::ConstPixelView& pixels, bool withAlpha,
                        const std::vector<ui::ImageText>& texts, std::string& out) {
    for (const ui::ImageText& text : texts) {
        if (!ValidKey(text.key) || text.text.find('\0') != std::string::npos) {
            throw VrinError("A PNG text chunk cannot hold the key \"" + text.key + "\"");
        }
    }
    const auto width = static_cast<size_t>(std::max(pixels.width, 0));
    const auto height = static_cast<size_t>(std::max(pixels.height, 0));
    // Each row is its filter type (0, none) and then one palette index a pixel.
    const size_t stride = width + 1;
    try {
        rows_.resize(stride * height);
    } catch (const std::bad_alloc&) {
        rows_ = {};
        return false;
    }
    for (size_t y = 0; y < height; ++y) {
        rows_[y * stride] = 0;
    }
    if (!raster::IndexColors(pixels, !withAlpha, rows_.data() + 1,
                             static_cast<std::ptrdiff_t>(stride), palette_)) {
        return false;
    }
    if (palette_.empty()) {
        palette_.push_back(withAlpha ? 0u : 0xFF000000u); // a PLTE chunk holds at least one
    }

    compressed_.clear();
    deflate_.Compress(rows_.data(), rows_.size(), stride, compressed_);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(compressed_.size() + 4 * palette_.size() + 1024);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x03\x00\x00\x00", 5); // 8 bits, palette, deflate, no filter
                                                      // choice, not interlaced
    AppendChunk(png, "IHDR", header);
    std::string colours, opacity;
    for (const raster::Pixel p : palette_) {
        colours.push_back(static_cast<char>(p >> 16));
        colours.push_back(static_cast<char>(p >> 8));
        colours.push_back(static_cast<char>(p));
        opacity.push_back(static_cast<char>(p >> 24));
    }
    AppendChunk(png, "PLTE", colours);
    if (withAlpha) {
        // The entries after the last one that is not opaque need none.
        while (!opacity.empty() && static_cast<unsigned char>(opacity.back()) == 0xFF) {
            opacity.pop_back();
        }
        if (!opacity.empty()) {
            AppendChunk(png, "tRNS", opacity);
        }
    }
    for (const ui::ImageText& text : texts) {
        AppendChunk(png, "tEXt", text.key + '\0' + text.text);
    }
    for (size_t at = 0; at < compressed_.size(); at += MaxChunkData) {
        AppendChunk(png, "IDAT", compressed_.data() + at,
                    std::min(MaxChunkData, compressed_.size() - at));
    }
    AppendChunk(png, "IEND", "", 0);
    out = std::move(png);
    return true;
}

} // namespace vrin
