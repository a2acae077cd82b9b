// SPDX-License-Identifier: MIT
#include "win32/PngEncoder.h"

// clang-format off
#include "win32/WinApi.h"
#include <objbase.h>
#include <wincodec.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "win32/ComRef.h"

namespace vrin {

namespace {

// Encodes pixels as a PNG file in memory and adds text entries to it. The Windows Imaging
// Component writes the image in bands of rows to a memory stream, whose bytes are copied out; the
// text chunks are then built by hand, each with its own CRC, and spliced in behind the header.
// Failures of the system calls go through one check that turns them into the program's exceptions.
// COM is held for the encoding alone and must outlive the interfaces used there. The CRC table is
// computed once, at first use.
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

// The register starts as all ones and is inverted at the end, as PNG's CRC asks. The four bytes
// "IEND" give 0xAE426082.
uint32_t crc32(const std::string& bytes, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        c = crcTable()[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// PNG numbers have their highest byte first: 13 is written as 00 00 00 0D.
void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24 & 0xFF);
    out += static_cast<char>(v >> 16 & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The caller makes sure that four bytes exist at `at`. Going through unsigned char keeps a byte of
// 0x80 or more from being sign-extended into the higher ones.
uint32_t get32(const std::string& in, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(in[at + 3]));
}

// Length, type, data, and the CRC of type and data.
void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, without the type or the CRC.
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out += type;
    out += data;
    // The CRC is computed as an argument, before put32 appends anything, so it runs from the type
    // to the end of the data.
    put32(out, crc32(out, typeAt));
}

[[noreturn]] void fail(HRESULT hr, const char* step) {
    // Memory shortage gets its own exception type, as callers are promised; other codes become
    // text that names the step.
    if (hr == E_OUTOFMEMORY) {
        throw OutOfResourcesError();
    }
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(hr));
    throw VrinError(std::string("The PNG image could not be encoded (") + step + " failed, error " +
                    code + ")");
}

// Success codes other than S_OK pass too, among them the S_FALSE by which CoInitializeEx says that
// the thread already had COM.
void check(HRESULT hr, const char* step) {
    if (FAILED(hr)) {
        fail(hr, step);
    }
}

// COM on this thread for the scope: initialised here unless the thread already has it in
// another apartment kind, which serves as well.
class ComScope {
  public:
    ComScope() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // This call took no reference on COM, so owned_ stays false and the destructor must not
        // give one back.
        if (hr == RPC_E_CHANGED_MODE) {
            return;
        }
        check(hr, "CoInitializeEx");
        // S_FALSE counts here as well: each successful CoInitializeEx needs its own
        // CoUninitialize.
        owned_ = true;
    }
    ~ComScope() {
        if (owned_) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool owned_ = false;
};

// Rows given to the encoder at a time, converted to 24-bit when opaque.
constexpr int32_t BandRows = 64;

void writePixels(IWICBitmapFrameEncode& frame, const raster::ConstPixelView& pixels,
                 bool withAlpha) {
    const size_t width = static_cast<size_t>(pixels.width);
    const size_t channels = withAlpha ? 4 : 3;
    const size_t rowBytes = channels * width;
    std::vector<BYTE> band;
    try {
        // The height must be positive, which encode checks. An opaque image 100 pixels wide needs
        // 300 bytes a row, so 19200 for a full band; an image lower than a band takes less.
        band.resize(rowBytes * static_cast<size_t>(std::min(BandRows, pixels.height)));
    } catch (const std::bad_alloc&) {
        throw OutOfResourcesError();
    }
    for (int32_t top = 0; top < pixels.height; top += BandRows) {
        // The last band may be short: 150 rows go as 64, 64 and 22.
        const int32_t rows = std::min(BandRows, pixels.height - top);
        BYTE* out = band.data();
        for (int32_t y = top; y < top + rows; ++y) {
            const raster::Pixel* row = pixels.Row(y);
            if (withAlpha) {
                // 0xAARRGGBB in memory order: blue, green, red, opacity.
                std::memcpy(out, row, rowBytes);
                out += rowBytes;
            } else {
                for (size_t x = 0; x < width; ++x) {
                    *out++ = static_cast<BYTE>(raster::BlueOf(row[x]));
                    *out++ = static_cast<BYTE>(raster::GreenOf(row[x]));
                    *out++ = static_cast<BYTE>(raster::RedOf(row[x]));
                }
            }
        }
        // The frame appends the rows to those it already has, so the bands must come from top to
        // bottom. Rows are packed without padding, which makes the stride equal to the row's
        // bytes.
        check(frame.WritePixels(static_cast<UINT>(rows), static_cast<UINT>(rowBytes),
                                static_cast<UINT>(rowBytes * static_cast<size_t>(rows)),
                                band.data()),
              "WritePixels");
    }
}

std::string encode(const raster::ConstPixelView& pixels, bool withAlpha) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        throw VrinError("The PNG image could not be encoded (no pixels)");
    }
    // Declared before the interface references, so that it is destroyed after them: they are
    // released while COM is still initialised.
    const ComScope com;
    ComRef<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
          "the Windows Imaging Component");
    ComRef<IStream> stream;
    // TRUE makes the stream own its memory and free it on release, so the bytes are copied out
    // while the stream lives.
    check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), "CreateStreamOnHGlobal");
    ComRef<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), "CreateEncoder");
    check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "the encoder's Initialize");
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.Out(), options.Out()), "CreateNewFrame");
    check(frame->Initialize(options.Get()), "the frame's Initialize");
    check(frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height)),
          "SetSize");
    const WICPixelFormatGUID wanted =
        withAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat overwrites its argument with the format the encoder will really take, hence
    // the copy to compare with `wanted`. Rows in another layout would be misread.
    WICPixelFormatGUID format = wanted;
    check(frame->SetPixelFormat(&format), "SetPixelFormat");
    if (!IsEqualGUID(format, wanted)) {
        throw VrinError("The PNG image could not be encoded (the encoder refused the pixel "
                        "format)");
    }
    writePixels(*frame.Get(), pixels, withAlpha);
    // The frame is committed before the encoder; the stream holds a finished file after both.
    check(frame->Commit(), "the frame's Commit");
    check(encoder->Commit(), "the encoder's Commit");

    STATSTG stat{};
    check(stream->Stat(&stat, STATFLAG_NONAME), "the stream's Stat");
    HGLOBAL memory = nullptr;
    check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
    // The memory block may be larger than what was written, so the stream's own size says how many
    // bytes belong to the file.
    const uint64_t size = stat.cbSize.QuadPart;
    if (size > GlobalSize(memory)) {
        throw VrinError("The PNG image could not be encoded (the stream is shorter than its size)");
    }
    const void* bytes = GlobalLock(memory);
    if (bytes == nullptr) {
        fail(HRESULT_FROM_WIN32(GetLastError()), "GlobalLock");
    }
    std::string out;
    try {
        out.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        // The lock is given back on this path as well before the exception leaves.
        GlobalUnlock(memory);
        throw OutOfResourcesError();
    }
    GlobalUnlock(memory);
    return out;
}

} // namespace

std::string WithTextChunks(const std::string& png, const std::vector<ui::ImageText>& texts) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    constexpr size_t headerEnd = 8 + 4 + 4 + 13 + 4; // signature, IHDR length, type, data, CRC
    // The size test comes first because get32 reads without a check of its own. An IHDR chunk has
    // 13 bytes of data, which puts its end at byte 33.
    if (png.size() < headerEnd || png.compare(0, 8, signature, 8) != 0 || get32(png, 8) != 13 ||
        png.compare(12, 4, "IHDR") != 0) {
        throw VrinError("The PNG image could not be encoded (the encoder wrote no PNG header)");
    }
    std::string chunks;
    for (const ui::ImageText& text : texts) {
        // A tEXt chunk separates key and text by one NUL, so neither may contain one. An empty
        // `texts` leaves the bytes as they were.
        if (text.key.empty() || text.key.size() > 79 || text.key.find('\0') != std::string::npos ||
            text.text.find('\0') != std::string::npos) {
            throw VrinError("The PNG image could not be encoded (a text entry it cannot hold)");
        }
        // Key "Title" with text "A" makes 7 bytes of data and a chunk of 19: length 4, type 4,
        // data 7 and CRC 4.
        chunk(chunks, "tEXt", text.key + '\0' + text.text);
    }
    std::string out;
    try {
        out.reserve(png.size() + chunks.size());
    } catch (const std::bad_alloc&) {
        throw OutOfResourcesError();
    }
    out.append(png, 0, headerEnd);
    out += chunks;
    out.append(png, headerEnd, std::string::npos);
    return out;
}

std::string PngBytes(const raster::ConstPixelView& pixels, bool withAlpha,
                     const std::vector<ui::ImageText>& texts) {
    return WithTextChunks(encode(pixels, withAlpha), texts);
}

} // namespace vrin
