// SPDX-License-Identifier: MIT
#include "app/FlakeIcon.h"

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"

namespace vrin {

// Draws a square flake from settings and an arm profile local to the call, leaving the window's
// own out of it.
void DrawFlakeIcon(Surface& surface, int32_t size) {
    FlakeSettings settings;
    settings.Comb.SetValue(60);
    settings.Color.SetValue(200);
    settings.Information.SetItemIndex(1); // no text in an icon
    ArmProfile profile;
    PortableRandom random(20240101);
    // Declared after the generator, so it is destroyed first.
    ScopedRandomSource scoped(random);
    DrawFlake(surface, size, size, 0, settings, profile);
}

} // namespace vrin
