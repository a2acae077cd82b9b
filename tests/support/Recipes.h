// SPDX-License-Identifier: MIT
// Flake recipes written out in one line, for the tables of the tests.
#pragma once

#include <cstdint>

#include "flake/FlakeRecipe.h"

namespace vrin::test {

inline FlakeRecipe MakeRecipe(uint64_t state, int32_t turn, int32_t color, int32_t comb,
                              int32_t core, int32_t bg, int32_t info) {
    FlakeRecipe r;
    r.State = state;
    r.Turn = turn;
    r.Color = color;
    r.Comb = comb;
    r.Core = core;
    r.BgColor = bg;
    r.Information = info;
    return r;
}

} // namespace vrin::test
