// SPDX-License-Identifier: MIT
// The flake every draw benchmark draws: one seeded generator in place of the program's for as
// long as it lives, and a profile made once for the chosen Comb, so that each draw is a Save
// Bitmap draw (the profile kept, the tooth colours drawn anew) of the same flake on every build.
#pragma once

#include <cstdint>

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"

namespace vrin {

struct BenchFlake {
    static constexpr uint32_t Seed = 12345;
    explicit BenchFlake(int32_t comb) : random(Seed), scoped(random) {
        settings.Comb.SetValue(comb);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    FlakeSettings settings;
    PortableRandom random;
    ScopedRandomSource scoped;
    ArmProfile profile;
};

} // namespace vrin
