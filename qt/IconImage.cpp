#include "qt/IconImage.h"

#include "app/FlakeIcon.h"
#include "qt/ImageSurface.h"

namespace vrin {

QImage MakeFlakeIcon() {
    ImageSurface surface(IconSize, IconSize);
    DrawFlakeIcon(surface);
    return surface.image().convertToFormat(QImage::Format_ARGB32);
}

} // namespace vrin
