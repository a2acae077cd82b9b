// SPDX-License-Identifier: MIT
// Recipes: the generator's state read and set so that draws repeat, the settings captured as a
// draw reads them, applied through the settings' own operations with their rules, and a replay
// that draws the same flake without disturbing the program's sequence.
#include <gtest/gtest.h>

#include "Recipes.h"

#include <functional>
#include <string>
#include <vector>

#include "RecordingSurface.h"
#include "base/Errors.h"
#include "flake/FlakeRecipe.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"

namespace vrin {
namespace {

using test::RecordingSurface;

std::vector<int32_t> draws(RandomSource& source, int count) {
    std::vector<int32_t> values;
    for (int k = 0; k < count; ++k) {
        values.push_back(source.Next(1000 + k));
    }
    return values;
}

TEST(RandomStateTest, AStateSetAgainRepeatsTheDraws) {
    PortableRandom random(77);
    EXPECT_EQ(random.State(), 77u);
    draws(random, 5);
    const uint64_t state = random.State();
    const std::vector<int32_t> first = draws(random, 20);
    EXPECT_NE(random.State(), state);
    random.SetState(state);
    EXPECT_EQ(draws(random, 20), first);

    // The same state in another generator gives the same draws.
    PortableRandom other;
    other.SetState(state);
    EXPECT_EQ(draws(other, 20), first);
}

TEST(RandomStateTest, TheProgramsGeneratorIsReadAndSetThroughRandom) {
    Randomize(123);
    EXPECT_EQ(ProgramRandomState(), 123u);
    Random(10);
    const uint64_t state = ProgramRandomState();
    std::vector<int32_t> first;
    for (int k = 0; k < 10; ++k) {
        first.push_back(Random(500));
    }
    SetProgramRandomState(state);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(Random(500), first[static_cast<size_t>(k)]) << k;
    }
    // A source put in place for a scope leaves the program's generator where it was.
    const uint64_t before = ProgramRandomState();
    {
        PortableRandom scripted(5);
        ScopedRandomSource scoped(scripted);
        Random(100);
    }
    EXPECT_EQ(ProgramRandomState(), before);
}

TEST(FlakeRecipeTest, CaptureReadsTheSettingsAsADrawDoes) {
    FlakeSettings settings;
    settings.Turn.SetValue(42);
    settings.Color.SetValue(205);
    settings.Comb.SetValue(170); // the Comb rule gives Core 6
    settings.BgColor.SetItemIndex(-1);
    settings.Information.SetItemIndex(1);
    settings.BitmapSize.SetItemIndex(4);
    const FlakeRecipe r = CaptureRecipe(settings, 99);
    EXPECT_EQ(r.State, 99u);
    EXPECT_EQ(r.Turn, 42);
    EXPECT_EQ(r.Color, 205);
    EXPECT_EQ(r.Comb, 170);
    EXPECT_EQ(r.Core, 6);
    EXPECT_EQ(r.BgColor, -1);
    EXPECT_EQ(r.Information, 1);
}

FlakeRecipe recipe(int32_t turn, int32_t color, int32_t comb, int32_t core, int32_t bg,
                   int32_t info) {
    return test::MakeRecipe(5, turn, color, comb, core, bg, info);
}

// A recipe applied to settings in some earlier state: whether they then read it, and Core with
// its bound, which the Comb rule sets on the way.
struct ApplyCase {
    const char* name;
    std::function<void(FlakeSettings&)> before;
    FlakeRecipe recipe;
    bool exact;
    int32_t core;
    int32_t coreMax;
};

class ApplyRecipeTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyRecipeTest, SetsTheSettingsThroughTheirRules) {
    const ApplyCase& c = GetParam();
    FlakeSettings settings;
    c.before(settings);
    settings.BitmapSize.SetItemIndex(4);
    EXPECT_EQ(ApplyRecipe(c.recipe, settings), c.exact);
    const FlakeRecipe now = CaptureRecipe(settings, c.recipe.State);
    EXPECT_EQ(now.Turn, c.recipe.Turn);
    EXPECT_EQ(now.Color, c.recipe.Color);
    EXPECT_EQ(now.Comb, c.recipe.Comb);
    EXPECT_EQ(now.BgColor, c.recipe.BgColor);
    EXPECT_EQ(now.Information, c.recipe.Information);
    EXPECT_EQ(now.Core, c.core);
    EXPECT_EQ(settings.Core.MaxValue(), c.coreMax);
    EXPECT_EQ(settings.BitmapSize.ItemIndex(), 4); // not part of a recipe
}

const ApplyCase Applies[] = {
    {"EveryValueOntoFreshSettings", [](FlakeSettings&) {}, recipe(59, 255, 200, 7, 3, -1), true, 7,
     7},
    {"TheCombRuleRunsBeforeCoreIsSet", [](FlakeSettings&) {}, recipe(10, 120, 60, 2, 0, 1), true, 2,
     2},
    {"CoreBelowTheNewBound", [](FlakeSettings& s) { s.Comb.SetValue(150); },
     recipe(0, 150, 190, 3, 1, 0), true, 3, 7},
    {"SameCombKeepsTheBound", [](FlakeSettings& s) { s.Comb.SetValue(150); },
     recipe(0, 150, 150, 4, 1, 0), true, 4, 5},
    // Before the Comb rule first runs, Core may be above Comb div 27; so may a recipe of then.
    {"HighCoreWhileTheRuleHasNotRun", [](FlakeSettings&) {}, recipe(0, 150, 100, 10, 1, 0), true,
     10, 10},
    {"HighCoreAfterTheRuleRan", [](FlakeSettings& s) { s.Comb.SetValue(150); },
     recipe(0, 150, 100, 10, 1, 0), false, 3, 3},
    {"TurnAtItsEnds", [](FlakeSettings& s) { s.Turn.SetValue(59); }, recipe(0, 100, 60, 1, -1, -1),
     true, 1, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ApplyRecipeTest, ::testing::ValuesIn(Applies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlakeRecipeTest, ARecipeOutsideTheRangesChangesNothing) {
    FlakeSettings settings;
    settings.Comb.SetValue(150);
    const FlakeRecipe before = CaptureRecipe(settings, 0);
    FlakeRecipe bad = recipe(12, 200, 80, 2, 0, 1);
    bad.Information = 2;
    EXPECT_THROW(ApplyRecipe(bad, settings), FlakeNumberError);
    EXPECT_EQ(CaptureRecipe(settings, 0), before);
    EXPECT_EQ(settings.Core.MaxValue(), 5);
}

// A recipe drawn again makes the same calls as the draw it was taken from, and the program's
// sequence goes on as if the replay had not happened.
TEST(FlakeRecipeTest, AReplayDrawsTheSameFlakeAndLeavesTheProgramsSequenceAlone) {
    FlakeSettings settings;
    ArmProfile profile;
    settings.Turn.SetValue(17);
    settings.Color.SetValue(255);
    settings.Comb.SetValue(130);

    Randomize(2024);
    RecordingSurface first;
    const FlakeRecipe r = DrawNewFlake(first, 640, 480, settings, profile);
    EXPECT_EQ(r.State, 2024u);
    RecordingSurface second;
    const FlakeRecipe next = DrawNewFlake(second, 640, 480, settings, profile);
    RecordingSurface third;
    const FlakeRecipe afterNext = DrawNewFlake(third, 640, 480, settings, profile);
    EXPECT_NE(next.State, r.State);

    // The same run again, with a replay of the first flake after the second.
    Randomize(2024);
    RecordingSurface unused;
    DrawNewFlake(unused, 640, 480, settings, profile);
    DrawNewFlake(unused, 640, 480, settings, profile);
    settings.Comb.SetValue(60);
    settings.Turn.SetValue(3);
    ASSERT_TRUE(ApplyRecipe(r, settings));
    const uint64_t before = ProgramRandomState();
    RecordingSurface replay;
    ReplayFlake(replay, 640, 480, r, settings, profile);
    EXPECT_EQ(replay.calls, first.calls);
    EXPECT_EQ(ProgramRandomState(), before);
    RecordingSurface replayedNext;
    EXPECT_EQ(DrawNewFlake(replayedNext, 640, 480, settings, profile), afterNext);
    EXPECT_EQ(replayedNext.calls, third.calls);

    // The profile is the replayed flake's: a mode-3 draw after it has the same outline.
    RecordingSurface keep;
    ReplayFlake(replay, 640, 480, next, settings, profile);
    DrawFlake(keep, 640, 480, KeepProfileMode, settings, profile);
    EXPECT_EQ(keep.polylines, second.polylines);

    // Another state draws another flake.
    FlakeRecipe other = r;
    other.State += 1;
    RecordingSurface otherSurface;
    ReplayFlake(otherSurface, 640, 480, other, settings, profile);
    EXPECT_NE(otherSurface.polylines, first.polylines);
}

} // namespace
} // namespace vrin
