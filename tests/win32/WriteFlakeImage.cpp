// SPDX-License-Identifier: MIT
// Writes the reference flake at 640 x 480 as a PPM file, drawn on the image the Windows build's
// Save Bitmap, Copy Image and Save As draw on (Win32Toolkit::CreateImage), to be compared with
// the Linux build's image of the same flake (teeth-test.sh).
#include <cstdio>
#include <exception>

#include "FlakeImage.h"
#include "ReferenceFlake.h"
#include "win32/Win32Toolkit.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_flake_image_win32 OUTPUT.ppm\n");
        return 2;
    }
    try {
        vrin::ReferenceFlake flake;
        vrin::Win32Toolkit toolkit;
        const auto image = toolkit.CreateImage(640, 480);
        flake.Draw(image->DrawingSurface(), 640, 480);
        const vrin::raster::ConstPixelView pixels = image->Pixels();
        vrin::test::WritePpm(
            argv[1],
            [&pixels](int32_t x, int32_t y) {
                const vrin::raster::Pixel p = pixels.At(x, y);
                return vrin::RgbColor(vrin::raster::RedOf(p), vrin::raster::GreenOf(p),
                                      vrin::raster::BlueOf(p));
            },
            640, 480);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_flake_image_win32: %s\n", e.what());
        return 1;
    }
    return 0;
}
