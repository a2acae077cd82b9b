// SPDX-License-Identifier: MIT
#include "flake/FlakeRecipe.h"

#include "base/Errors.h"
#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "flake/Random.h"

namespace vrin {

namespace {

void CheckField(const RecipeRange& range, int32_t value) {
    // Both ends belong to the range, so -1, which stands for no item, passes for BG Color and
    // Information.
    if (value < range.Min || value > range.Max) {
        throw FlakeNumberError(FlakeNumberError::Kind::OutOfRange,
                               std::string(range.Name) + " " + IntToStr(value) + " is outside " +
                                   IntToStr(range.Min) + ".." + IntToStr(range.Max));
    }
}

} // namespace

void CheckRecipe(const FlakeRecipe& recipe) {
    CheckField(TurnRange, recipe.Turn);
    CheckField(ColorRange, recipe.Color);
    CheckField(CombRange, recipe.Comb);
    CheckField(CoreRange, recipe.Core);
    CheckField(BgColorRange, recipe.BgColor);
    CheckField(InformationRange, recipe.Information);
}

FlakeRecipe CaptureRecipe(const FlakeSettings& settings, uint64_t state) {
    // Records what the controls read at this moment, without a range check; PackRecipeSettings
    // makes one when the recipe is written as a number.
    FlakeRecipe recipe;
    recipe.State = state;
    recipe.Turn = settings.Turn.GetValue();
    recipe.Color = settings.Color.GetValue();
    recipe.Comb = settings.Comb.GetValue();
    recipe.Core = settings.Core.GetValue();
    recipe.BgColor = settings.BgColor.ItemIndex();
    recipe.Information = settings.Information.ItemIndex();
    return recipe;
}

bool ApplyRecipe(const FlakeRecipe& recipe, FlakeSettings& settings) {
    CheckRecipe(recipe);
    settings.Turn.SetValue(recipe.Turn);
    settings.Color.SetValue(recipe.Color);
    settings.Comb.SetValue(recipe.Comb);
    settings.Core.SetValue(recipe.Core);
    settings.BgColor.SetItemIndex(recipe.BgColor);
    settings.Information.SetItemIndex(recipe.Information);
    return CaptureRecipe(settings, recipe.State) == recipe;
}

FlakeRecipe DrawNewFlake(Surface& surface, int32_t W, int32_t H, const FlakeSettings& settings,
                         ArmProfile& profile) {
    // Must come before DrawFlake, which advances the generator. A state taken afterwards would
    // replay a different flake.
    const FlakeRecipe recipe = CaptureRecipe(settings, ProgramRandomState());
    DrawFlake(surface, W, H, 0, settings, profile);
    return recipe;
}

void ReplayFlake(Surface& surface, int32_t W, int32_t H, const FlakeRecipe& recipe,
                 const FlakeSettings& settings, ArmProfile& profile, const FlakeOptions& options) {
    PortableRandom generator;
    // The state has to be in place before DrawFlake starts, because the profile and then the tooth
    // colours are drawn from it in one sequence.
    generator.SetState(recipe.State);
    // Declared after generator and so destroyed before it: the redirection of Random() ends while
    // its source still exists, also when the draw throws.
    ScopedRandomSource scoped(generator);
    DrawFlake(surface, W, H, 0, settings, profile, options);
}

} // namespace vrin
