// SPDX-License-Identifier: MIT
// Writes the reference flake at 1600 x 1200 as the Windows build saves it in PNG files, opaque
// and on a transparent background, each beside a PAM file of the pixels it was made from, for
// tests/win32/png-test.sh to read back with ImageMagick.
//   write_flake_png FOLDER
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "ReferenceFlake.h"
#include "flake/Random.h"
#include "win32/PixelCanvas.h"
#include "win32/PngEncoder.h"

namespace {

void write(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

// P7 with RGB_ALPHA: the pixels' colours and opacity (opaque unless `withAlpha`).
std::string pam(const vrin::raster::ConstPixelView& pixels, bool withAlpha) {
    std::string out = "P7\nWIDTH " + std::to_string(pixels.width) + "\nHEIGHT " +
                      std::to_string(pixels.height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int32_t y = 0; y < pixels.height; ++y) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            const uint32_t p = pixels.At(x, y);
            out += static_cast<char>(p >> 16 & 0xFF);
            out += static_cast<char>(p >> 8 & 0xFF);
            out += static_cast<char>(p & 0xFF);
            out += static_cast<char>(withAlpha ? p >> 24 & 0xFF : 0xFF);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_flake_png FOLDER\n");
        return 2;
    }
    try {
        constexpr int32_t width = 1600, height = 1200;
        const std::string folder = argv[1];
        vrin::ReferenceFlake flake;
        for (const bool transparent : {false, true}) {
            auto canvas = std::make_unique<vrin::PixelCanvas>(
                width, height,
                transparent ? vrin::PixelCanvas::Start::Transparent
                            : vrin::PixelCanvas::Start::White);
            vrin::PortableRandom random(vrin::ReferenceColourSeed);
            vrin::ScopedRandomSource scoped(random);
            vrin::DrawFlake(canvas->DrawingSurface(), width, height, vrin::KeepProfileMode,
                            flake.settings, flake.profile, vrin::FlakeOptions{!transparent});
            const vrin::raster::ConstPixelView pixels = canvas->Pixels();
            const std::string name = folder + "\\" + (transparent ? "transparent" : "opaque");
            write(name + ".png",
                  vrin::PngBytes(pixels, transparent,
                                 {{"Flake Number", "VRIN-TEST-0001"}, {"Software", "Vrin test"}}));
            write(name + ".pam", pam(pixels, transparent));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_flake_png: %s\n", e.what());
        return 1;
    }
    return 0;
}
