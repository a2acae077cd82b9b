// SPDX-License-Identifier: MIT
#include "flake/ArmProfile.h"

#include <cstddef>

#include "flake/Random.h"

namespace vrin {

namespace {

// sin 60 degrees; cos 60 degrees is exactly one half.
const double Sin60 = 0.86602540378443864676;

} // namespace

void ArmProfile::Store(int32_t i, int32_t len) {
    if (i < 1 || i > Capacity) {
        return; // only for a single tooth, whose second pass starts at half = 0
    }
    BranchX[static_cast<std::size_t>(i)] = len / 2.0;
    BranchY[static_cast<std::size_t>(i)] = len * Sin60;
}

void ArmProfile::GenerateProfile(int32_t n) {
    // The settings keep n in 60..200 at every draw. Should it ever lie outside the arrays, write
    // only what fits: nothing for n below 1, and at most Capacity entries.
    if (n < 1) {
        return;
    }
    if (n > Capacity) {
        n = Capacity;
    }
    const int32_t q = n / 4;
    // Two separate statements keep the order of the two draws fixed.
    int32_t peak = q + Random(q - 10) + 10;
    peak += Random(10) + 5;
    const int32_t half = n / 2;

    // Inner half: long teeth in the bands and near the peak, short random ones elsewhere.
    int32_t len = 0;
    for (int32_t i = 1; i <= half; ++i) {
        if (i >= peak) {
            len = Random(peak / 2);
        } else if (peak - i <= 10 || (i / 10) % 3 == 1) {
            len = Random(10) + i + 5;
        } else {
            len = Random(i / 2 + 10);
        }
        Store(i, len);
    }

    // Outer half, from `half` again: random lengths capped by the teeth left to the tip; inside a
    // band each tooth repeats the previous length unless its draw exceeds the cap.
    for (int32_t i = half; i <= n; ++i) {
        const int32_t o = Random(peak / 2);
        const int32_t t = n + 1 - i;
        if (o > t) {
            len = t;
        } else if ((i / 10) % 3 == 1) {
            // len still holds the previous step's length (the first pass's for index half).
        } else {
            len = o;
        }
        Store(i, len);
    }
}

} // namespace vrin
