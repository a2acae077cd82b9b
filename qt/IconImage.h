// The program's icon as a Qt image, for the window and the desktop menus.
#pragma once

#include <QImage>

namespace vrin {

// A 48 x 48 image, 32 bits a pixel. Needs a QGuiApplication (the painter needs the font database).
QImage MakeFlakeIcon();

} // namespace vrin
