// SPDX-License-Identifier: MIT
// One fixed flake for comparing surfaces: the default settings, the arm profile of seed
// 20240611 and the tooth colours of seed 5, kept as the current profile between draws. Every
// surface that draws it gets the same outline and colours, so images from different drawing
// back ends can be compared pixel by pixel.
#pragma once

#include <cstdint>

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"

namespace vrin {

constexpr uint64_t ReferenceProfileSeed = 20240611;
constexpr uint64_t ReferenceColourSeed = 5;

struct ReferenceFlake {
    ReferenceFlake() {
        PortableRandom random(ReferenceProfileSeed);
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    // Draws the flake on the whole of a width x height surface, keeping the profile.
    void Draw(Surface& surface, int32_t width, int32_t height,
              uint64_t colourSeed = ReferenceColourSeed) {
        PortableRandom random(colourSeed);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, width, height, KeepProfileMode, settings, profile);
    }
    FlakeSettings settings;
    ArmProfile profile;
};

} // namespace vrin
