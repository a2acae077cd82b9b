// The program's icon: a 48 x 48 image, 32 bits a pixel, of a flake drawn by the program's own
// renderer from a fixed seed, so it is the same in every run and in the installed PNG.
#pragma once

#include <QImage>

namespace vrin {

constexpr int IconSize = 48;

// Needs a QGuiApplication (the painter needs the font database).
QImage MakeFlakeIcon();

} // namespace vrin
