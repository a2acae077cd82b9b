// SPDX-License-Identifier: MIT
// Build tool: draws the program's icon for the desktop menus with the program's own renderer, as
// PNG files at the usual sizes of the hicolor theme and as a scalable SVG.
//   vrin_make_icon_png FOLDER
// writes FOLDER/NxN/apps/vrin.png for N = 16, 32, 48, 64, 128 and 256, and
// FOLDER/scalable/apps/vrin.svg.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/FlakeIcon.h"
#include "base/CarefulFile.h"
#include "output/FlakeExport.h"
#include "output/SvgSurface.h"
#include "qt/IconImage.h"

namespace {

constexpr int32_t PngSizes[] = {16, 32, 48, 64, 128, 256};
// The scalable icon is drawn on a grid of this many units; its viewBox scales it to any size.
constexpr int32_t ScalableGrid = 256;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const std::filesystem::path folder(argv[1]);
    try {
        for (const int32_t size : PngSizes) {
            const std::string n = std::to_string(size);
            const std::filesystem::path dir = folder / (n + "x" + n) / "apps";
            std::filesystem::create_directories(dir);
            const QImage icon = vrin::MakeFlakeIcon(size);
            const std::string file = (dir / "vrin.png").string();
            if (icon.isNull() || !icon.save(QString::fromStdString(file), "PNG")) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
                return 1;
            }
        }
        const std::filesystem::path dir = folder / "scalable" / "apps";
        std::filesystem::create_directories(dir);
        vrin::SvgSurface svg(ScalableGrid, ScalableGrid);
        vrin::DrawFlakeIcon(svg, ScalableGrid);
        vrin::ReplaceFile((dir / "vrin.svg").string(),
                          svg.Document({"Vrin", std::string(), vrin::SoftwareText()}));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
