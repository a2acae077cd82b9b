#include "win32/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "base/Errors.h"

namespace vrin {

namespace {

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc32(const std::string& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c = crcTable()[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24 & 0xFF);
    out += static_cast<char>(v >> 16 & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// Length, type, data, and the CRC of type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out += type;
    out += data;
    const std::string typed = out.substr(typeAt);
    put32(out, crc32(typed, 0));
}

} // namespace

std::string StoredPngBytes(const raster::ConstPixelView& pixels, bool withAlpha,
                           const std::vector<ui::ImageText>& texts) {
    const size_t channels = withAlpha ? 4 : 3;
    const size_t rowBytes = 1 + channels * static_cast<size_t>(pixels.width);
    std::string raw;
    try {
        raw.reserve(rowBytes * static_cast<size_t>(pixels.height));
    } catch (const std::bad_alloc&) {
        throw OutOfResourcesError();
    }
    for (int32_t y = 0; y < pixels.height; ++y) {
        raw += '\0'; // no filter
        const raster::Pixel* row = pixels.Row(y);
        for (int32_t x = 0; x < pixels.width; ++x) {
            raw += static_cast<char>(raster::RedOf(row[x]));
            raw += static_cast<char>(raster::GreenOf(row[x]));
            raw += static_cast<char>(raster::BlueOf(row[x]));
            if (withAlpha) {
                raw += static_cast<char>(row[x] >> 24 & 0xFF);
            }
        }
    }
    // zlib: header, stored blocks of at most 65535 bytes, Adler-32 of the raw bytes.
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8 & 0xFF);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>(~n >> 8 & 0xFF);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    put32(z, b << 16 | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<uint32_t>(pixels.width));
    put32(header, static_cast<uint32_t>(pixels.height));
    header += '\x08';                      // 8 bits a channel
    header += withAlpha ? '\x06' : '\x02'; // RGBA or RGB
    header += std::string(3, '\0');        // deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header);
    for (const ui::ImageText& text : texts) {
        chunk(out, "tEXt", text.key + '\0' + text.text);
    }
    chunk(out, "IDAT", z);
    chunk(out, "IEND", std::string());
    return out;
}

} // namespace vrin
