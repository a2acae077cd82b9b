// SPDX-License-Identifier: MIT
// Rounding with halves to the even neighbour, under every rounding mode of the processor, and the
// rotation that turns clockwise on the surface.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "flake/FlakeMath.h"

namespace vrin {
namespace {

struct RoundCase {
    const char* name;
    double v;
    int32_t expected;
};

// Ties pick the even side, so 2.5 gives 2 but 3.5 gives 4. The two rows beside 2.5 are its nearest
// doubles, which must not count as ties. Values beyond int32_t, infinity included, clamp to the
// nearer limit, and NaN gives 0.
const RoundCase Rounds[] = {
    {"TwoAndAHalf", 2.5, 2},
    {"ThreeAndAHalf", 3.5, 4},
    {"Half", 0.5, 0},
    {"OneAndAHalf", 1.5, 2},
    {"MinusHalf", -0.5, 0},
    {"MinusTwoAndAHalf", -2.5, -2},
    {"MinusThreeAndAHalf", -3.5, -4},
    {"JustBelowAHalf", 2.4999999999999996, 2},
    {"JustAboveAHalf", 2.5000000000000004, 3},
    {"Fraction", 19.745, 20},
    {"NegativeFraction", -19.745, -20},
    {"Whole", 228.0, 228},
    {"LargestHalf", 2147483646.5, 2147483646},
    {"Largest", 2147483647.0, INT32_MAX},
    {"Smallest", -2147483648.0, INT32_MIN},
    {"BeyondLargest", 1e12, INT32_MAX},
    {"BeyondSmallest", -1e12, INT32_MIN},
    {"Infinity", std::numeric_limits<double>::infinity(), INT32_MAX},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0},
};

struct ModeCase {
    const char* name;
    int mode;
};

const ModeCase Modes[] = {{"ToNearest", FE_TONEAREST},
                          {"Upward", FE_UPWARD},
                          {"Downward", FE_DOWNWARD},
                          {"TowardZero", FE_TOWARDZERO}};

class RoundTest : public ::testing::TestWithParam<std::tuple<RoundCase, ModeCase>> {};

TEST_P(RoundTest, HalvesGoToTheEvenNeighbourInEveryRoundingMode) {
    const auto& [c, mode] = GetParam();
    volatile double v = c.v; // computed at run time, under the mode set here
    const int saved = std::fegetround();
    // If the mode cannot be set, the test ends here, before there is anything to restore.
    ASSERT_EQ(std::fesetround(mode.mode), 0);
    const int32_t result = Round(v);
    // The rounding mode belongs to the thread and outlives the test, so it is put back before the
    // check, which may fail, and before later tests.
    std::fesetround(saved);
    EXPECT_EQ(result, c.expected);
}

// Each of the 19 values runs under each of the 4 modes, 76 tests in all.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundTest, ::testing::Combine(::testing::ValuesIn(Rounds), ::testing::ValuesIn(Modes)),
    [](const auto& info) {
        // Joining both names keeps each test name unique, as in Half_Upward.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(RotTest, AGrowingAngleTurnsClockwiseOnTheSurface) {
    // x to the right, y downward: 90 degrees turns "right" into "down".
    EXPECT_NEAR(RotX(1, 0, 90), 0, 1e-15);
    EXPECT_NEAR(RotY(1, 0, 90), 1, 1e-15);
    EXPECT_NEAR(RotX(0, 1, 90), -1, 1e-15);
    EXPECT_NEAR(RotY(0, 1, 90), 0, 1e-15);
    // 100 * cos 60 is 50; the tolerance is wider than for the unit vectors because rounding error
    // grows with length.
    EXPECT_NEAR(RotX(100, 0, 60), 50, 1e-12);
    EXPECT_NEAR(RotY(100, 0, 60), 50 * std::sqrt(3.0), 1e-12);
    // A negative angle turns the other way: the point ends up left and above, at about (-50,
    // -86.6).
    EXPECT_NEAR(RotX(100, 0, -120), -50, 1e-12);
    EXPECT_NEAR(RotY(100, 0, -120), -50 * std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(RotX(3, 4, 180), -3, 1e-12);
    EXPECT_NEAR(RotY(3, 4, 180), -4, 1e-12);
}

} // namespace
} // namespace vrin
