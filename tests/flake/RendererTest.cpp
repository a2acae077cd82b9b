// SPDX-License-Identifier: MIT
// The renderer against a recording surface: the frame and the points of the teeth, the arm
// order, the background, the tooth colours, the text, and the calls a whole flake makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RecordingSurface.h"
#include "ScriptedRandom.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"

namespace vrin {
namespace {

using test::Call;
using test::Point;
using test::RecordingSurface;
using test::ScriptedRandom;

using Polyline = std::vector<Point>;

// Default settings with Core 3, an empty profile (every side branch of zero length) and the
// tooth colours drawn from a fixed seed.
class RendererTest : public ::testing::Test {
  protected:
    RendererTest() { settings.Core.SetValue(3); }

    void draw(int32_t W, int32_t H, int32_t mode = KeepProfileMode) {
        PortableRandom random(42);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, W, H, mode, settings, profile);
    }
    // The polyline of tooth i (from 1) on the arm at position `arm` of the drawing order.
    const Polyline& tooth(int i, int arm) const {
        return surface.polylines.at(static_cast<size_t>((i - 1) * 6 + arm));
    }

    FlakeSettings settings;
    ArmProfile profile;
    RecordingSurface surface;
};

// The tooth point of tooth 100 on the six arms of a 640 x 480 surface (centre 240, 240, scale
// 2.28), in drawing order, for two values of Turn.
struct ArmCase {
    const char* name;
    int32_t turn;
    Point points[6];
};

class ArmPointsTest : public RendererTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ArmPointsTest, ToothPointsLieOnTheArmsInDrawingOrder) {
    const ArmCase& c = GetParam();
    settings.Turn.SetValue(c.turn);
    draw(640, 480);
    for (int arm = 0; arm < 6; ++arm) {
        SCOPED_TRACE(arm);
        const Polyline& p = tooth(100, arm);
        ASSERT_EQ(p.size(), 6u);
        EXPECT_EQ(p[1], c.points[arm]);
        EXPECT_EQ(p[4], c.points[arm]);
        // With no side branch the tips are the tooth point itself.
        EXPECT_EQ(p[0], c.points[arm]);
        EXPECT_EQ(p[5], c.points[arm]);
    }
}

const ArmCase Arms[] = {
    {"Turn0", 0, {{468, 240}, {354, 43}, {354, 437}, {126, 437}, {126, 43}, {12, 240}}},
    // Arms at 30, -30, 90, 150, -90 and 210 degrees.
    {"Turn30", 30, {{437, 354}, {437, 126}, {240, 468}, {43, 354}, {240, 12}, {43, 126}}},
};

INSTANTIATE_TEST_SUITE_P(Turns, ArmPointsTest, ::testing::ValuesIn(Arms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, CorePointsAreCoreUnitsEitherSideOfTheCentre) {
    draw(640, 480);
    const Polyline& p = tooth(100, 0);
    EXPECT_EQ(p[2], (Point{240, 247}));
    EXPECT_EQ(p[3], (Point{240, 233}));
}

TEST_F(RendererTest, ASideBranchOfLengthTenLeavesTheArmAtSixtyDegrees) {
    profile.BranchX[20] = 5.0;
    profile.BranchY[20] = 10 * std::sqrt(3.0) / 2;
    draw(640, 480);
    EXPECT_EQ(tooth(20, 0),
              (Polyline{{297, 260}, {286, 240}, {240, 247}, {240, 233}, {286, 240}, {297, 220}}));
    EXPECT_EQ(tooth(20, 2),
              (Polyline{{251, 299}, {263, 279}, {234, 243}, {246, 237}, {263, 279}, {286, 279}}));
}

// Every point of every tooth, worked out here on its own from the local point, without the
// renderer's arithmetic: the point turned clockwise by the arm's angle plus Turn, scaled, rounded
// to the nearest pixel with halves to the even neighbour (the default rounding mode), and moved
// to the centre, on a generated profile. The renderer turns each arm's points with one rotation;
// they must be these to the pixel.
struct EveryPointCase {
    const char* name;
    int32_t W, H, comb, turn, core;
};

class EveryPointTest : public RendererTest, public ::testing::WithParamInterface<EveryPointCase> {};

TEST_P(EveryPointTest, EachPointIsItsLocalPointTurnedAndScaled) {
    const EveryPointCase& c = GetParam();
    settings.Comb.SetValue(c.comb);
    settings.Turn.SetValue(c.turn);
    settings.Core.SetMaxValue(10);
    settings.Core.SetValue(c.core);
    {
        PortableRandom random(c.W + c.turn);
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(c.comb);
    }
    draw(c.W, c.H);
    const double size = std::min(c.W, c.H);
    const int32_t centre = static_cast<int32_t>(size) / 2;
    const double scale = 0.95 * size / 2 / c.comb;
    const int32_t angles[] = {0, -60, 60, 120, -120, 180};
    ASSERT_EQ(surface.polylines.size(), static_cast<size_t>(6 * c.comb));
    for (int i = 1; i <= c.comb; ++i) {
        const double bx = profile.BranchX[static_cast<size_t>(i)];
        const double by = profile.BranchY[static_cast<size_t>(i)];
        const double local[6][2] = {{i + bx, by},           {double(i), 0.0}, {0.0, double(c.core)},
                                    {0.0, -double(c.core)}, {double(i), 0.0}, {i + bx, -by}};
        for (int arm = 0; arm < 6; ++arm) {
            const double radians =
                (static_cast<double>(angles[arm]) + c.turn) * 3.14159265358979323846 / 180;
            const double cosine = std::cos(radians), sine = std::sin(radians);
            Polyline expected;
            for (const auto& p : local) {
                const double x = (p[0] * cosine - p[1] * sine) * scale;
                const double y = (p[0] * sine + p[1] * cosine) * scale;
                expected.push_back({centre + static_cast<int32_t>(std::nearbyint(x)),
                                    centre + static_cast<int32_t>(std::nearbyint(y))});
            }
            ASSERT_EQ(tooth(i, arm), expected) << "tooth " << i << ", arm " << arm;
        }
    }
}

const EveryPointCase EveryPoint[] = {
    {"Window", 632, 453, 100, 0, 3},     {"Largest", 1600, 1200, 200, 17, 7},
    {"Smallest", 320, 240, 60, 59, 1},   {"Tall", 300, 701, 137, 45, 10},
    {"OddSquare", 999, 999, 190, 31, 2},
};

INSTANTIATE_TEST_SUITE_P(Flakes, EveryPointTest, ::testing::ValuesIn(EveryPoint),
                         [](const auto& info) { return std::string(info.param.name); });

// Pen width Round(H / 250), font height Round(H / 35) and the x of the last two text lines,
// Round(0.9 H), with their halves going to the even neighbour.
struct HeightCase {
    const char* name;
    int32_t H;
    int32_t penWidth;
    int32_t fontHeight;
    int32_t lastLinesX;
};

class HeightTest : public RendererTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(HeightTest, WidthsAndTextFollowTheHeight) {
    const HeightCase& c = GetParam();
    draw(2 * c.H, c.H);
    const auto widths = surface.only(Call::PenWidth);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0].a, c.penWidth);
    const auto fonts = surface.only(Call::FontHeight);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].a, c.fontHeight);
    const auto texts = surface.only(Call::TextOut);
    ASSERT_EQ(texts.size(), 7u);
    for (size_t line = 0; line < 5; ++line) {
        EXPECT_EQ(texts[line].a, c.H) << line;
    }
    EXPECT_EQ(texts[5].a, c.lastLinesX);
    EXPECT_EQ(texts[6].a, c.lastLinesX);
}

const HeightCase Heights[] = {
    {"H240", 240, 1, 7, 216},  {"H480", 480, 2, 14, 432},    {"H600", 600, 2, 17, 540},
    {"H900", 900, 4, 26, 810}, {"H1200", 1200, 5, 34, 1080}, {"H375", 375, 2, 11, 338},
    {"H625", 625, 2, 18, 562}, {"H124", 124, 0, 4, 112},     {"H126", 126, 1, 4, 113},
    {"H445", 445, 2, 13, 400}, {"H455", 455, 2, 13, 410},
};

INSTANTIATE_TEST_SUITE_P(Heights, HeightTest, ::testing::ValuesIn(Heights),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, SevenTextLinesWithTheirValuesAtTheirPlaces) {
    settings.Turn.SetValue(12);
    settings.Color.SetValue(153);
    settings.Comb.SetValue(150); // Core becomes 5
    draw(640, 480);
    const auto texts = surface.only(Call::TextOut);
    ASSERT_EQ(texts.size(), 7u);
    const struct {
        int64_t x, y;
        const char* text;
    } expected[] = {
        {480, 307, "Vrin Flake Generator"},
        {480, 326, "  Turn around :12"},
        {480, 346, "  Color Depth :153"},
        {480, 365, "  Teeth of Comb :150"},
        {480, 384, "  Core :5"},
        {432, 422, "Programmed by Dalvoren"},
        {432, 442, "With Pormund 5j & Win XP(US)"},
    };
    for (size_t line = 0; line < 7; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(texts[line].a, expected[line].x);
        EXPECT_EQ(texts[line].b, expected[line].y);
        EXPECT_EQ(texts[line].text, expected[line].text);
    }
    // The text comes last, after the font height.
    EXPECT_EQ(surface.calls[surface.calls.size() - 8].kind, Call::FontHeight);
}

// The calls of a whole flake: their number and order.
struct CountCase {
    const char* name;
    int32_t comb;
    int32_t information;
};

class CallCountTest : public RendererTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CallCountTest, AFlakeIsOneRectangleSixPolylinesPerToothAndTheText) {
    const CountCase& c = GetParam();
    settings.Comb.SetValue(c.comb);
    settings.Information.SetItemIndex(c.information);
    draw(640, 480);
    const size_t n = static_cast<size_t>(c.comb);
    const bool text = c.information == 0;
    EXPECT_EQ(surface.count(Call::MoveTo), 6 * n);
    EXPECT_EQ(surface.count(Call::LineTo), 30 * n);
    EXPECT_EQ(surface.count(Call::Rectangle), 1u);
    EXPECT_EQ(surface.count(Call::TextOut), text ? 7u : 0u);
    EXPECT_EQ(surface.count(Call::FontHeight), text ? 1u : 0u);
    // Background, brush, width and rectangle first; then per tooth one colour and six arms.
    const auto& calls = surface.calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Call::PenColor);
    EXPECT_EQ(calls[1].kind, Call::BrushColor);
    EXPECT_EQ(calls[2].kind, Call::PenWidth);
    EXPECT_EQ(calls[3].kind, Call::Rectangle);
    EXPECT_EQ(calls[3].a, 0);
    EXPECT_EQ(calls[3].b, 0);
    EXPECT_EQ(calls[3].c, 640);
    EXPECT_EQ(calls[3].d, 480);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 4 + i * 37;
        ASSERT_LT(at, calls.size());
        EXPECT_EQ(calls[at].kind, Call::PenColor) << "tooth " << i + 1;
        for (size_t arm = 0; arm < 6; ++arm) {
            EXPECT_EQ(calls[at + 1 + arm * 6].kind, Call::MoveTo);
        }
    }
}

const CountCase Counts[] = {
    {"Comb60TextOn", 60, 0},
    {"Comb100TextOff", 100, 1},
    {"Comb200TextOn", 200, 0},
    {"Comb137NoItem", 137, -1},
};

INSTANTIATE_TEST_SUITE_P(Flakes, CallCountTest, ::testing::ValuesIn(Counts),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the background the fill is left out and the brush is the clear one, so that the text's
// character cells stay unfilled; every other call is the same.
TEST_F(RendererTest, WithoutTheBackgroundTheFillAndTheTextCellsAreLeftOut) {
    RecordingSurface plain;
    {
        PortableRandom random(42);
        ScopedRandomSource scoped(random);
        DrawFlake(plain, 640, 480, KeepProfileMode, settings, profile);
    }
    {
        PortableRandom random(42);
        ScopedRandomSource scoped(random);
        DrawFlake(surface, 640, 480, KeepProfileMode, settings, profile,
                  FlakeOptions{/*background=*/false});
    }
    std::vector<Call> expected = plain.calls;
    ASSERT_GE(expected.size(), 4u);
    ASSERT_EQ(expected[1].kind, Call::BrushColor);
    expected[1] = Call(Call::BrushColor, ClearBrush);
    ASSERT_EQ(expected[3].kind, Call::Rectangle);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(surface.count(Call::Rectangle), 0u);
    EXPECT_GT(surface.count(Call::TextOut), 0u);
    EXPECT_TRUE(surface.calls == expected);
    EXPECT_EQ(surface.PenColor(), plain.PenColor());
}

// The frame follows the smaller side: centre, reach of the arms and where the text starts.
struct FrameCase {
    const char* name;
    int32_t W, H;
    Point centre;
    Point lastToothOnFirstArm; // tooth 100 at 0 degrees
};

class FrameTest : public RendererTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, TheFlakeSitsInTheSquareOfTheSmallerSide) {
    const FrameCase& c = GetParam();
    draw(c.W, c.H);
    const Polyline& first = tooth(1, 0);
    // Tooth 1's core points straddle the centre on the 0 degree arm.
    EXPECT_EQ(first[2].x, c.centre.x);
    EXPECT_EQ(first[3].x, c.centre.x);
    EXPECT_EQ(first[2].y + first[3].y, 2 * c.centre.y);
    EXPECT_EQ(tooth(100, 0)[1], c.lastToothOnFirstArm);
    const auto texts = surface.only(Call::TextOut);
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].a, c.H); // beyond the right edge on tall and square surfaces
    EXPECT_EQ(texts[5].a, std::lround(0.9 * c.H));
}

const FrameCase Frames[] = {
    // size 480: scale 2.28, the last tooth 228 pixels out.
    {"Wide", 640, 480, {240, 240}, {468, 240}},
    // size 300: scale 1.425, 142.5 rounds to 142.
    {"Tall", 300, 500, {150, 150}, {292, 150}},
    // size 400: scale 1.9.
    {"Square", 400, 400, {200, 200}, {390, 200}},
    // size 481: the centre is 481 div 2; 228.475 rounds to 228.
    {"Odd", 641, 481, {240, 240}, {468, 240}},
};

INSTANTIATE_TEST_SUITE_P(Surfaces, FrameTest, ::testing::ValuesIn(Frames),
                         [](const auto& info) { return std::string(info.param.name); });

// Background colours by item; with no item the brush takes whatever pen colour the surface has.
TEST_F(RendererTest, BackgroundComesFromTheTableOrFromThePenTheSurfaceHas) {
    const struct {
        int32_t item;
        ColorRef colour;
    } rows[] = {{0, 0xFFFFFF}, {1, 0xFFAA00}, {2, 0xFF0000}, {3, 0x000000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        RecordingSurface fresh(0x123456);
        settings.BgColor.SetItemIndex(row.item);
        DrawFlake(fresh, 640, 480, KeepProfileMode, settings, profile);
        EXPECT_EQ(fresh.calls[0].kind, Call::PenColor);
        EXPECT_EQ(fresh.calls[0].a, row.colour);
        EXPECT_EQ(fresh.calls[1].a, row.colour);
    }

    settings.BgColor.SetItemIndex(-1);
    RecordingSurface used(0x123456);
    DrawFlake(used, 640, 480, KeepProfileMode, settings, profile);
    EXPECT_EQ(used.calls[0].kind, Call::BrushColor);
    EXPECT_EQ(used.calls[0].a, 0x123456);
    const ColorRef lastTooth = used.PenColor();
    used.calls.clear();
    DrawFlake(used, 640, 480, KeepProfileMode, settings, profile);
    EXPECT_EQ(used.calls[0].kind, Call::BrushColor);
    EXPECT_EQ(used.calls[0].a, lastTooth);
}

// One tooth colour per tooth, red 255 - C + Random(C), blue 0xFF, green 0xEE.
TEST_F(RendererTest, ToothColoursDrawOnceEachAfterTheProfile) {
    settings.Color.SetValue(150);
    settings.Comb.SetValue(60);
    ScriptedRandom random(
        [](size_t k, int32_t n) { return static_cast<int32_t>(k % static_cast<size_t>(n)); });
    {
        ScopedRandomSource scoped(random);
        DrawFlake(surface, 640, 480, 0, settings, profile);
    }
    // 63 draws for the profile, then 60 of 150 for the colours.
    ASSERT_EQ(random.requests.size(), 63u + 60u);
    const auto colours = surface.only(Call::PenColor);
    ASSERT_EQ(colours.size(), 1u + 60u);
    for (size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(random.requests[63 + i], 150);
        const auto r = static_cast<ColorRef>((63 + i) % 150);
        EXPECT_EQ(colours[1 + i].a, 0xFFEE00u + 105u + r) << i;
    }
    EXPECT_EQ(ToothColor(150, 0), 0xFFEE00u + 105u);
    EXPECT_EQ(ToothColor(255, 0), 0xFFEE00u);
    EXPECT_EQ(ToothColor(255, 254), 0xFFEEFEu);
    EXPECT_EQ(ToothColor(100, 0), 0xFFEE00u + 155u);
    EXPECT_EQ(ToothColor(100, 99), 0xFFEEFEu);
}

TEST_F(RendererTest, ModeThreeKeepsTheProfileAndEveryOtherModeMakesANewOne) {
    PortableRandom random(3);
    ScopedRandomSource scoped(random);
    profile.GenerateProfile(100);
    const ArmProfile kept = profile;
    RecordingSurface a, b;
    DrawFlake(a, 640, 480, KeepProfileMode, settings, profile);
    DrawFlake(b, 640, 480, KeepProfileMode, settings, profile);
    EXPECT_EQ(profile.BranchX, kept.BranchX);
    EXPECT_EQ(a.polylines, b.polylines); // the same outline
    std::vector<int64_t> coloursA, coloursB;
    for (const Call& call : a.only(Call::PenColor)) {
        coloursA.push_back(call.a);
    }
    for (const Call& call : b.only(Call::PenColor)) {
        coloursB.push_back(call.a);
    }
    EXPECT_NE(coloursA, coloursB); // the tooth colours are drawn anew
    for (const int32_t mode : {0, 1, 2, 4, -1}) {
        DrawFlake(a, 640, 480, mode, settings, profile);
        EXPECT_NE(profile.BranchX, kept.BranchX) << mode;
        profile = kept;
    }
}

TEST_F(RendererTest, AModeThreeDrawAfterCombWasRaisedUsesTheNewScale) {
    PortableRandom random(3);
    ScopedRandomSource scoped(random);
    profile.GenerateProfile(100);
    settings.Comb.SetValue(200);
    draw(640, 480);
    EXPECT_EQ(surface.polylines.size(), 6u * 200u);
    // Tooth 100 now lies halfway out: 100 * 1.14 = 114 pixels right of the centre.
    EXPECT_EQ(tooth(100, 0)[1], (Point{354, 240}));
    // Teeth 101-200 have no side branches: their tips are their tooth points.
    EXPECT_EQ(tooth(150, 0)[0], tooth(150, 0)[1]);
}

// Comb cannot leave 60..200 at a draw; typed text could only hold such a value while the user
// is typing. Even then the draw stays inside the profile.
TEST_F(RendererTest, CombOutsideTheProfileDrawsAtMostItsCapacity) {
    const struct {
        const char* comb;
        size_t teeth;
    } rows[] = {{"0", 0}, {"-5", 0}, {"30", 30}, {"400", 300}, {"2147483647", 300}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comb);
        settings.Comb.SetText(row.comb);
        RecordingSurface fresh;
        PortableRandom random(8);
        ScopedRandomSource scoped(random);
        DrawFlake(fresh, 640, 480, 0, settings, profile);
        EXPECT_EQ(fresh.polylines.size(), 6 * row.teeth);
        EXPECT_EQ(fresh.count(Call::Rectangle), 1u);
    }
}

} // namespace
} // namespace vrin
