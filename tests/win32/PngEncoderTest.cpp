// SPDX-License-Identifier: MIT
// PNG files through the Windows Imaging Component, read back by WIC's decoder (a path of its own,
// apart from the encoder) with the chunks checked against the system's CRC-32 (ntdll): the exact
// pixels with and without opacity, the text chunks after the header, compression on a whole
// flake, and the failures. Then the transparent image those files are drawn on: opaque where
// anything was drawn (white and black too), transparent elsewhere; and Save As through the
// Windows toolkit, where a transparent PNG is the opaque one less its background.
#include <gtest/gtest.h>

// clang-format off
#include "win32/WinApi.h"
#include <objbase.h>
#include <wincodec.h>
// clang-format on

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceFlake.h"
#include "base/Errors.h"
#include "flake/Random.h"
#include "output/FlakeExport.h"
#include "win32/ComRef.h"
#include "win32/PixelCanvas.h"
#include "win32/PngEncoder.h"
#include "win32/Win32Toolkit.h"

namespace vrin {
namespace {

// Checks PNG bytes along two independent paths: decode hands them to WIC and returns the pixels,
// while chunks walks the raw file and verifies its structure. The tests encode a known picture or
// a drawn flake and compare what comes back with the source pixels. Tests that draw the same flake
// twice give each drawing a new generator with the same seed, so the colours match. COM is opened
// for the scope of one ComThread, which has to be constructed before the first COM object and
// outlive the last one.
struct ComThread {
    ComThread() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    ~ComThread() { CoUninitialize(); }
};

// Stays at zero sizes with no pixels when the decoder refuses the file, so the tests assert the
// size before they index bgra.
struct Decoded {
    UINT width = 0;
    UINT height = 0;
    bool opaqueFormat = false;  // decoded as 24-bit BGR, no opacity stored
    std::vector<uint32_t> bgra; // 0xAARRGGBB
};

Decoded decode(const std::string& png) {
    // Declared first so that it is destroyed last: the COM references below are released before
    // CoUninitialize, on the early return too.
    const ComThread com;
    Decoded d;
    ComRef<IWICImagingFactory> factory;
    EXPECT_EQ(S_OK,
              CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())));
    ComRef<IWICStream> stream;
    EXPECT_EQ(S_OK, factory->CreateStream(stream.Out()));
    // The stream reads straight from this memory without copying it, so png has to outlive the
    // stream. The cast is needed because the parameter is not const.
    EXPECT_EQ(S_OK,
              stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(png.data())),
                                           static_cast<DWORD>(png.size())));
    ComRef<IWICBitmapDecoder> decoder;
    const HRESULT opened = factory->CreateDecoderFromStream(
        stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out());
    EXPECT_EQ(S_OK, opened);
    // EXPECT does not stop the function, and the calls below would go through a null decoder.
    if (FAILED(opened)) {
        return d;
    }
    GUID container{};
    EXPECT_EQ(S_OK, decoder->GetContainerFormat(&container));
    EXPECT_TRUE(IsEqualGUID(container, GUID_ContainerFormatPng));
    ComRef<IWICBitmapFrameDecode> frame;
    EXPECT_EQ(S_OK, decoder->GetFrame(0, frame.Out()));
    EXPECT_EQ(S_OK, frame->GetSize(&d.width, &d.height));
    WICPixelFormatGUID format{};
    EXPECT_EQ(S_OK, frame->GetPixelFormat(&format));
    // Taken from the frame itself, since the converted source is 32-bit BGRA whatever the file
    // stored.
    d.opaqueFormat = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
    ComRef<IWICBitmapSource> converted;
    EXPECT_EQ(S_OK,
              WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out()));
    d.bgra.resize(static_cast<size_t>(d.width) * d.height);
    // A null rectangle asks for the whole picture, in rows of width x 4 bytes without padding.
    // Bytes in the order B, G, R, A read as 0xAARRGGBB on a little-endian machine.
    EXPECT_EQ(S_OK,
              converted->CopyPixels(nullptr, d.width * 4, static_cast<UINT>(d.bgra.size() * 4),
                                    reinterpret_cast<BYTE*>(d.bgra.data())));
    return d;
}

struct Chunk {
    std::string type;
    std::string data;
    bool crcGood = false;
};

// Reads the big-endian numbers PNG uses: 00 00 00 0D gives 13. The bytes go through unsigned char
// because a signed char of 0x80 or more would spread its sign over the higher bits. The caller
// makes sure that four bytes are there.
uint32_t big32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The file's chunks in order, each CRC checked with the system's own CRC-32.
std::vector<Chunk> chunks(const std::string& png) {
    using Crc32 = DWORD(WINAPI*)(DWORD, const BYTE*, INT);
    // ntdll is loaded in every Windows process, so its handle is only looked up and needs no
    // release.
    const auto crc = reinterpret_cast<Crc32>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlComputeCrc32")));
    EXPECT_NE(nullptr, crc);
    std::vector<Chunk> out;
    EXPECT_EQ(0, png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8));
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. An empty chunk
    // such as IEND is exactly 12, so the loop ends when less than that remains.
    while (crc != nullptr && at + 12 <= png.size()) {
        const size_t length = big32(png, at);
        // Checked before the data is cut out, as the CRC read below lies behind the data and would
        // run past the end.
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "a chunk runs past the end of the file";
            break;
        }
        Chunk c{png.substr(at + 4, 4), png.substr(at + 8, length)};
        // The CRC covers the type and the data but not the length field. For an IHDR of 13 bytes
        // that is 17 bytes from at + 4, compared with the number stored at at + 21.
        c.crcGood = crc(0, reinterpret_cast<const BYTE*>(png.data() + at + 4),
                        static_cast<INT>(length + 4)) == big32(png, at + 8 + length);
        out.push_back(c);
        at += 12 + length;
    }
    // Holds only if the chunks fill the file exactly; stray bytes after the last one fail here.
    EXPECT_EQ(png.size(), at);
    return out;
}

// A small picture no mirroring or transposing leaves alone: a few colours, several opacities.
std::vector<raster::Pixel> picture() {
    // Pixels are 0xAARRGGBB. Some have a colour under zero or very low opacity (0x000000FF,
    // 0x01123456), which would be lost if the colours were multiplied by the opacity on the way.
    return {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF, 0x01123456,
            0xFF000000, 0xFF808080, 0x40FF00FF, 0xFF00FFFF, 0xC0FEDCBA,
            0xFFFFFF00, 0x00FFFFFF, 0xFF0000FF, 0x80000000, 0xFF102030};
}
// The picture's 15 pixels are 5 x 3; a change to it has to keep this product.
constexpr int32_t PictureWidth = 5;
constexpr int32_t PictureHeight = 3;

struct PixelCase {
    const char* name;
    bool withAlpha;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the bytes of
// the struct.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

class PngPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PngPixels, DecodeToTheExactPixelsWithTheTextsAfterTheHeader) {
    const std::vector<raster::Pixel> pixels = picture();
    const raster::ConstPixelView view(pixels.data(), PictureWidth, PictureHeight, PictureWidth);
    const std::string png = PngBytes(view, GetParam().withAlpha,
                                     {{"Flake Number", "ABCD-EFGH-JKLM"}, {"Software", "Vrin 1"}});

    const Decoded d = decode(png);
    ASSERT_EQ(PictureWidth, static_cast<int32_t>(d.width));
    ASSERT_EQ(PictureHeight, static_cast<int32_t>(d.height));
    EXPECT_EQ(!GetParam().withAlpha, d.opaqueFormat);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Without opacity the colour is kept and the pixel reads back as opaque: 0x8000FF00 is
        // expected as 0xFF00FF00.
        const raster::Pixel expected = GetParam().withAlpha ? pixels[i] : pixels[i] | 0xFF000000;
        EXPECT_EQ(expected, d.bgra[i]) << "pixel " << i % PictureWidth << ", " << i / PictureWidth;
    }

    const std::vector<Chunk> list = chunks(png);
    // IHDR, two texts, at least one IDAT and IEND make five. It is fatal because the list is
    // indexed below.
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ("IHDR", list[0].type);
    EXPECT_EQ("tEXt", list[1].type);
    // Keyword and text are separated by a zero byte: 12 + 1 + 14 = 27. The length is given because
    // a plain literal would end at that zero.
    EXPECT_EQ(std::string("Flake Number\0ABCD-EFGH-JKLM", 27), list[1].data);
    EXPECT_EQ("tEXt", list[2].type);
    EXPECT_EQ(std::string("Software\0Vrin 1", 15), list[2].data);
    EXPECT_EQ("IEND", list.back().type);
    for (const Chunk& c : list) {
        EXPECT_TRUE(c.crcGood) << c.type;
    }
}

INSTANTIATE_TEST_SUITE_P(Png, PngPixels,
                         ::testing::Values(PixelCase{"Opaque", false}, PixelCase{"Alpha", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngEncoder, CompressesAWholeFlakeToTheSamePixels) {
    constexpr int32_t width = 1600, height = 1200;
    ReferenceFlake flake;
    PixelCanvas canvas(width, height);
    flake.Draw(canvas.DrawingSurface(), width, height);
    const raster::ConstPixelView view = canvas.Pixels();
    // The raw rows would be 1600 x 1200 x 3 = 5,760,000 bytes, and the file has to stay below a
    // twentieth of that, 288,000.
    const std::string png = PngBytes(view, false, {});

    // Stored without compression, the rows alone would take width x height x 3 bytes.
    EXPECT_LT(png.size(), static_cast<size_t>(width) * height * 3 / 20);
    const Decoded d = decode(png);
    ASSERT_EQ(static_cast<UINT>(width), d.width);
    ASSERT_EQ(static_cast<UINT>(height), d.height);
    size_t differing = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Differences are counted and checked once, so a bad file gives one failure instead of
            // up to 1,920,000.
            differing += d.bgra[static_cast<size_t>(y) * width + x] != (view.At(x, y) | 0xFF000000);
        }
    }
    EXPECT_EQ(0u, differing);
}

TEST(PngEncoder, RefusesWhatNoPngCanHold) {
    const raster::Pixel pixel = 0;
    EXPECT_THROW(PngBytes(raster::ConstPixelView(&pixel, 0, 1, 0), false, {}), VrinError);
    const std::string png = PngBytes(raster::ConstPixelView(&pixel, 1, 1, 1), false, {});
    // A zero byte ends the keyword in a text chunk, so one inside the keyword would move the
    // split.
    EXPECT_THROW(WithTextChunks(png, {{std::string("a\0b", 3), "x"}}), VrinError);
    EXPECT_THROW(WithTextChunks(png, {{"", "x"}}), VrinError);
    // PNG allows keywords of 1 to 79 bytes, so 80 is the first length too long.
    EXPECT_THROW(WithTextChunks(png, {{std::string(80, 'k'), "x"}}), VrinError);
    EXPECT_THROW(WithTextChunks(png, {{"Key", std::string("a\0b", 3)}}), VrinError);
    EXPECT_THROW(WithTextChunks("GIF89a and more than the header's length", {}), VrinError);
    EXPECT_EQ(png, WithTextChunks(png, {}));
}

TEST(TransparentPixelCanvas, AWholeFlakeIsOpaqueExactlyWhereItWasDrawn) {
    constexpr int32_t width = 640, height = 480;
    // The same drawing over a colour the flake does not use shows which pixels it covered.
    constexpr uint32_t key = 0x00123457;
    ReferenceFlake flake;
    PixelCanvas canvas(width, height, PixelCanvas::Start::Transparent);
    raster::PixelBuffer keyed(width, height, key);
    PixelSurface onKeyed;
    onKeyed.SetView(keyed.View());
    for (Surface* surface : {&canvas.DrawingSurface(), static_cast<Surface*>(&onKeyed)}) {
        // Created anew for each surface: one generator shared by both would continue its sequence,
        // and the second flake would get other colours. It is declared before the scoped source,
        // so it outlives it.
        PortableRandom random(ReferenceColourSeed);
        ScopedRandomSource scoped(random);
        DrawFlake(*surface, width, height, KeepProfileMode, flake.settings, flake.profile,
                  FlakeOptions{false});
    }
    const raster::ConstPixelView view = canvas.Pixels();
    onKeyed.Finish();
    size_t opaque = 0, clear = 0, wrong = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The top byte is masked off so that only the colour is compared with the key. A pixel
            // still at the key was never drawn on and must be 0 in the canvas, colour included.
            const uint32_t k = keyed.View().At(x, y) & 0xFFFFFF;
            const uint32_t expected = k == key ? 0 : k | 0xFF000000;
            wrong += view.At(x, y) != expected;
            (expected == 0 ? clear : opaque) += 1;
        }
    }
    EXPECT_EQ(0u, wrong);
    // An image left empty or covered all over would not test the distinction, so both kinds have
    // to be plentiful.
    EXPECT_GT(opaque, 1000u);
    EXPECT_GT(clear, 1000u);

    const Decoded d = decode(PngBytes(view, true, {}));
    ASSERT_EQ(static_cast<size_t>(width) * height, d.bgra.size());
    size_t differing = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            differing += d.bgra[static_cast<size_t>(y) * width + x] != view.At(x, y);
        }
    }
    EXPECT_EQ(0u, differing);
}

TEST(TransparentPixelCanvas, WhiteAndBlackAreOpaqueAndDrawingGoesOnAfterReading) {
    PixelCanvas canvas(20, 10, PixelCanvas::Start::Transparent);
    Surface& surface = canvas.DrawingSurface();
    surface.SetPenColor(0xFFFFFF);
    surface.SetBrushColor(0xFFFFFF);
    // Covers 0 to 4 both ways, so (3, 3) is white and (5, 5) stays clear.
    surface.Rectangle(0, 0, 5, 5); // white, right and bottom edges left out
    surface.SetPenColor(0x000000);
    surface.MoveTo(0, 8);
    surface.LineTo(10, 8); // black
    raster::ConstPixelView view = canvas.Pixels();
    EXPECT_EQ(0xFFFFFFFFu, view.At(0, 0));
    EXPECT_EQ(0xFFFFFFFFu, view.At(3, 3));
    EXPECT_EQ(0u, view.At(5, 5));
    EXPECT_EQ(0xFF000000u, view.At(4, 8));
    EXPECT_EQ(0u, view.At(15, 8));
    EXPECT_EQ(0u, view.At(19, 9));

    surface.SetPenColor(0x0000FF); // red, as 0x00BBGGRR
    surface.SetBrushColor(0x0000FF);
    surface.Rectangle(12, 0, 18, 6);
    // Fetched again after the new drawing. The white and black from before the first reading must
    // still be there, and the untouched pixels still clear.
    view = canvas.Pixels();
    EXPECT_EQ(0xFFFF0000u, view.At(14, 3));
    EXPECT_EQ(0xFFFFFFFFu, view.At(3, 3));
    EXPECT_EQ(0xFF000000u, view.At(4, 8));
    EXPECT_EQ(0u, view.At(5, 5));
    EXPECT_EQ(0u, view.At(19, 9));
}

TEST(WindowsSaveAs, ATransparentPngIsTheOpaqueOneWithoutItsBackground) {
    constexpr int32_t width = 320, height = 240;
    Win32Toolkit toolkit;
    ReferenceFlake flake;
    CurrentFlake current(flake.settings, flake.profile);
    Decoded files[2];
    for (const bool transparent : {false, true}) {
        ExportRequest request;
        request.width = width;
        request.height = height;
        request.transparent = transparent;
        request.flakeNumber = "VRIN-TEST-0002";
        // The same seed for both files gives the same tooth colours, without which the pixel
        // comparison below would fail.
        PortableRandom random(ReferenceColourSeed);
        ScopedRandomSource scoped(random);
        const std::string png = FlakeFileBytes(toolkit, request, current);
        bool numbered = false;
        for (const Chunk& c : chunks(png)) {
            numbered |= c.crcGood && c.type == "tEXt" &&
                        c.data == std::string("Flake Number\0VRIN-TEST-0002", 27);
        }
        EXPECT_TRUE(numbered) << (transparent ? "transparent" : "opaque");
        files[transparent ? 1 : 0] = decode(png);
        // Both files have to pass this, since the loop below runs over the opaque pixels and uses
        // the same index in the other file.
        ASSERT_EQ(static_cast<size_t>(width) * height, files[transparent ? 1 : 0].bgra.size());
    }
    const std::vector<uint32_t>& opaque = files[0].bgra;
    const std::vector<uint32_t>& clear = files[1].bgra;
    // The top left corner is taken as the background.
    const uint32_t background = opaque[0];
    EXPECT_EQ(0xFF000000u, background & 0xFF000000u);
    size_t drawn = 0, wrong = 0;
    for (size_t i = 0; i < opaque.size(); ++i) {
        // A clear pixel has to show the background in the opaque file, and any other must equal
        // its counterpart exactly. A half transparent one counts as wrong, because its opacity
        // differs.
        if (clear[i] == 0) {
            wrong += opaque[i] != background;
        } else {
            ++drawn;
            wrong += clear[i] != opaque[i];
        }
    }
    EXPECT_EQ(0u, wrong);
    EXPECT_GT(drawn, 1000u);
    // Of 76,800 pixels fewer than 38,400 may be drawn. Without this limit a file that kept its
    // background would pass, as each of its pixels would equal the opaque one.
    EXPECT_LT(drawn, opaque.size() / 2);
}

} // namespace
} // namespace vrin
