// SPDX-License-Identifier: MIT
// The program's icon as a Qt image, for the window and the desktop menus.
#pragma once

#include <QImage>

#include <cstdint>

#include "app/FlakeIcon.h"

namespace vrin {

// A `size` x `size` image, 32 bits a pixel. Needs a QGuiApplication (the painter needs the font
// database).
QImage MakeFlakeIcon(int32_t size = IconSize);

} // namespace vrin
