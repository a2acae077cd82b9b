// SPDX-License-Identifier: MIT
// What draws one Test Draw flake again, exactly: the program generator's state at the start of
// the draw and the settings that the draw reads (Turn, Color, Comb, Core, BG Color and
// Information). BitMap Size shapes no flake and is not part of it. A mode-0 draw depends on
// nothing else: it generates the whole profile it uses from the generator.
#pragma once

#include <cstdint>

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Surface.h"

namespace vrin {

struct FlakeRecipe {
    uint64_t State = 0;
    int32_t Turn = 0;
    int32_t Color = 150;
    int32_t Comb = 100;
    int32_t Core = 7;
    int32_t BgColor = 1;     // item index, -1 for none
    int32_t Information = 0; // item index, -1 for none

    bool operator==(const FlakeRecipe& other) const {
        return State == other.State && Turn == other.Turn && Color == other.Color &&
               Comb == other.Comb && Core == other.Core && BgColor == other.BgColor &&
               Information == other.Information;
    }
    bool operator!=(const FlakeRecipe& other) const { return !(*this == other); }
};

// The values a command draws with: the settings' ranges whenever no entry is being typed in.
// Core's bound is the one it has before the Comb rule first runs.
struct RecipeRange {
    const char* Name;
    int32_t Min;
    int32_t Max;
};
constexpr RecipeRange TurnRange{"Turn", 0, 59};
constexpr RecipeRange ColorRange{"Color", 100, 255};
constexpr RecipeRange CombRange{"Comb", 60, 200};
constexpr RecipeRange CoreRange{"Core", 1, 10};
constexpr RecipeRange BgColorRange{"BG Color", -1, 3};
constexpr RecipeRange InformationRange{"Information", -1, 1};

// Throws FlakeNumberError (OutOfRange) naming the first field outside its range, in the order
// Turn, Color, Comb, Core, BG Color, Information.
void CheckRecipe(const FlakeRecipe& recipe);

// The settings as a draw reads them now (GetValue, ItemIndex), with the given generator state.
FlakeRecipe CaptureRecipe(const FlakeSettings& settings, uint64_t state);

// Sets the settings to the recipe's values through the operations the settings file uses, in
// its order: SetValue for Turn, Color, Comb and Core, then SetItemIndex for BG Color and
// Information, so that every rule runs as it does on loading. BitMap Size stays as it is.
// A recipe outside the ranges throws (CheckRecipe) before anything changes.
// Returns whether the settings now read the recipe's values. They do except where the recipe's
// Core lies above Comb div 27, which only a draw made before the Comb rule first ran can hold:
// once the rule has run, Core is clamped to its bound and the settings keep the clamped value.
bool ApplyRecipe(const FlakeRecipe& recipe, FlakeSettings& settings);

// A Test Draw: captures the program generator's state and the settings, then draws in mode 0
// with Random(). Returns the recipe of the flake drawn. The recipe names the program's generator,
// so it holds only while Random() draws from it, that is, while no test has put a source of its
// own in place with ScopedRandomSource.
FlakeRecipe DrawNewFlake(Surface& surface, int32_t W, int32_t H, const FlakeSettings& settings,
                         ArmProfile& profile);

// Draws the flake of `recipe` again: DrawFlake in mode 0 with `settings`, drawing from a
// generator set to the recipe's state. Apply the recipe to the settings first (ApplyRecipe); the
// draw uses what they read, so that the picture always shows the settings in the panel.
// The draws come from a generator of the replay's own, not from the program's: the program's
// sequence goes on afterwards as if no replay had happened, so stepping Back or typing a number
// never changes which flakes the following Test Draws make. The profile holds the replayed flake
// afterwards, as after any mode-0 draw.
void ReplayFlake(Surface& surface, int32_t W, int32_t H, const FlakeRecipe& recipe,
                 const FlakeSettings& settings, ArmProfile& profile,
                 const FlakeOptions& options = FlakeOptions{});

} // namespace vrin
