// Build tool: writes the program's icon as a PNG file for the desktop menus.
//   vrin_make_icon_png OUTPUT.png
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "qt/IconImage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QImage icon = vrin::MakeFlakeIcon();
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
