#include "FlakeIcon.h"

#include "ArmProfile.h"
#include "FlakeRenderer.h"
#include "FlakeSettings.h"
#include "ImageSurface.h"
#include "Random.h"

namespace vrin {

QImage MakeFlakeIcon() {
    FlakeSettings settings;
    settings.Comb.SetValue(60);
    settings.Color.SetValue(200);
    settings.Information.SetItemIndex(1); // no text in an icon
    ArmProfile profile;
    PortableRandom random(20240101);
    ScopedRandomSource scoped(random);
    ImageSurface surface(IconSize, IconSize);
    DrawFlake(surface, IconSize, IconSize, 0, settings, profile);
    return surface.image().convertToFormat(QImage::Format_ARGB32);
}

} // namespace vrin
