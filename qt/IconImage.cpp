// SPDX-License-Identifier: MIT
#include "qt/IconImage.h"

#include "app/FlakeIcon.h"
#include "qt/ImageSurface.h"

namespace vrin {

QImage MakeFlakeIcon(int32_t size) {
    ImageSurface surface(size, size);
    DrawFlakeIcon(surface, size);
    // image() ends painting first, so the converted copy holds the whole drawing.
    return surface.image().convertToFormat(QImage::Format_ARGB32);
}

} // namespace vrin
