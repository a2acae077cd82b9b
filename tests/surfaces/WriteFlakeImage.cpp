// SPDX-License-Identifier: MIT
// Writes the reference flake drawn by the Linux image surface on a 640 x 480 image as a PPM
// file, in the window's face, to be compared with the GDI surface's image of the same flake.
#include <QFont>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <exception>

#include "FlakeImage.h"
#include "ReferenceFlake.h"
#include "qt/ImageSurface.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_flake_image_qt OUTPUT.ppm\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    try {
        vrin::ReferenceFlake flake;
        vrin::ImageSurface surface(640, 480, QFont(QStringLiteral("IPAPGothic")));
        flake.Draw(surface, 640, 480);
        const QImage image = surface.image().copy();
        vrin::test::WritePpm(
            argv[1],
            [&image](int32_t x, int32_t y) {
                const QRgb p = image.pixel(x, y);
                return vrin::RgbColor(qRed(p), qGreen(p), qBlue(p));
            },
            640, 480);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_flake_image_qt: %s\n", e.what());
        return 1;
    }
    return 0;
}
