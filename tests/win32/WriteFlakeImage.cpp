// SPDX-License-Identifier: MIT
// Writes the reference flake drawn by the GDI surface on a 640 x 480 DIB section as a PPM file,
// to be compared with the Linux rasteriser's image of the same flake.
#include <cstdio>
#include <exception>

#include "FlakeImage.h"
#include "ReferenceFlake.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_flake_image_gdi OUTPUT.ppm\n");
        return 2;
    }
    try {
        vrin::ReferenceFlake flake;
        vrin::DibSection dib(640, 480);
        vrin::GdiSurface surface(dib.Dc());
        flake.Draw(surface, 640, 480);
        surface.SetDc(nullptr);
        vrin::test::WritePpm(
            argv[1], [&dib](int32_t x, int32_t y) { return dib.Pixel(x, y); }, 640, 480);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_flake_image_gdi: %s\n", e.what());
        return 1;
    }
    return 0;
}
