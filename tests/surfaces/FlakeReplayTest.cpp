// SPDX-License-Identifier: MIT
// A flake number drawn on a 640 x 480 image gives the same pixels as the Test Draw it was taken
// from, made with the program's own generator, whatever was drawn and set in between.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "flake/FlakeNumber.h"
#include "flake/FlakeRecipe.h"
#include "flake/Random.h"
#include "qt/ImageSurface.h"

namespace vrin {
namespace {

struct ReplayCase {
    const char* name;
    uint64_t seed;
    int32_t turn, color, comb, core, bg, info;
};

class FlakeReplayImageTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(FlakeReplayImageTest, ANumberDrawsTheOriginalPixels) {
    const ReplayCase& c = GetParam();
    FlakeSettings settings;
    ArmProfile profile;
    settings.Turn.SetValue(c.turn);
    settings.Color.SetValue(c.color);
    settings.Comb.SetValue(c.comb);
    settings.Core.SetValue(c.core);
    settings.BgColor.SetItemIndex(c.bg);
    settings.Information.SetItemIndex(c.info);

    Randomize(c.seed);
    ImageSurface original(640, 480);
    const std::string number =
        FormatFlakeNumber(DrawNewFlake(original, 640, 480, settings, profile));
    const QImage originalImage = original.image().copy();

    // Later flakes with other settings move the generator and the profile on.
    settings.Comb.SetValue(200);
    settings.Turn.SetValue(45);
    settings.BgColor.SetItemIndex(0);
    for (int k = 0; k < 3; ++k) {
        ImageSurface later(320, 240);
        DrawNewFlake(later, 320, 240, settings, profile);
    }

    const FlakeRecipe recipe = ParseFlakeNumber(number);
    ASSERT_TRUE(ApplyRecipe(recipe, settings));
    ImageSurface replay(640, 480);
    ReplayFlake(replay, 640, 480, recipe, settings, profile);
    EXPECT_TRUE(replay.image() == originalImage) << number;

    // The comparison sees a different flake: the next state along.
    FlakeRecipe next = recipe;
    next.State += 1;
    ImageSurface other(640, 480);
    ReplayFlake(other, 640, 480, next, settings, profile);
    EXPECT_FALSE(other.image() == originalImage);
}

const ReplayCase Replays[] = {
    {"Defaults", 20240611, 0, 150, 100, 3, 1, 0},
    {"TurnedDeepColoursNoText", 7, 37, 255, 170, 6, 3, 1},
    {"FewTeethWhite", 0xFFFFFFFFFFFFFFFFull, 59, 100, 60, 2, 0, 0},
    // No background item: a new image's black pen gives the background, on both images alike.
    {"NoBackgroundNoInformation", 1, 12, 180, 110, 4, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Flakes, FlakeReplayImageTest, ::testing::ValuesIn(Replays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
