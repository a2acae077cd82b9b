// SPDX-License-Identifier: MIT
// The arm profile with scripted draws: how many draws of which sizes, in which order, and the
// lengths that the rules give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScriptedRandom.h"
#include "flake/ArmProfile.h"
#include "flake/Random.h"

namespace vrin {
namespace {

using test::ScriptedRandom;

const double Sin60 = std::sqrt(3.0) / 2;

// The length stored for tooth i: BranchX is exactly half of it and BranchY it times sin 60.
int32_t lengthOf(const ArmProfile& p, int i) {
    const double x = p.BranchX[static_cast<size_t>(i)];
    const auto len = static_cast<int32_t>(2 * x);
    EXPECT_EQ(2 * x, static_cast<double>(len)) << "tooth " << i;
    EXPECT_NEAR(p.BranchY[static_cast<size_t>(i)], len * Sin60, 1e-12) << "tooth " << i;
    return len;
}

// N = 60 with the first two draws 0: the peak L is 30 and half is 30.
TEST(ArmProfileTest, SixtyTeethFollowTheBandsAndTheCap) {
    // Answers: the peak draws 0; in the first pass (i * 7) mod n; in the second pass o is
    // (i * 4) mod 15, except 14 at teeth 48 and 49, where it exceeds t (13 and 12).
    ScriptedRandom random([](size_t k, int32_t n) -> int32_t {
        if (k < 2) {
            return 0;
        }
        if (k < 32) {
            return static_cast<int32_t>((k - 1) * 7 % static_cast<size_t>(n));
        }
        const auto i = static_cast<int32_t>(k) - 32 + 30;
        return (i == 48 || i == 49) ? 14 : i * 4 % 15;
    });
    ArmProfile profile;
    {
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(60);
    }

    ASSERT_EQ(random.requests.size(), 63u);
    EXPECT_EQ(random.requests[0], 5); // q - 10
    EXPECT_EQ(random.requests[1], 10);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(random.requests[static_cast<size_t>(i + 1)], i / 2 + 10) << i;
        EXPECT_EQ(lengthOf(profile, i), i * 7 % (i / 2 + 10)) << i;
    }
    for (int i = 10; i <= 29; ++i) { // 10-19 by the band, 20-29 within ten of L
        EXPECT_EQ(random.requests[static_cast<size_t>(i + 1)], 10) << i;
        EXPECT_EQ(lengthOf(profile, i), i * 7 % 10 + i + 5) << i;
    }
    EXPECT_EQ(random.requests[31], 15); // the first pass's tooth 30: i >= L
    for (size_t k = 32; k < 63; ++k) {
        EXPECT_EQ(random.requests[k], 15) << k;
    }
    for (int i = 30; i <= 39; ++i) {
        EXPECT_EQ(lengthOf(profile, i), i * 4 % 15) << i;
    }
    for (int i = 40; i <= 47; ++i) { // the band repeats tooth 39's length
        EXPECT_EQ(lengthOf(profile, i), 39 * 4 % 15) << i;
    }
    EXPECT_EQ(lengthOf(profile, 48), 13);
    EXPECT_EQ(lengthOf(profile, 49), 12);
    for (int i = 50; i <= 60; ++i) {
        EXPECT_EQ(lengthOf(profile, i), std::min(i * 4 % 15, 61 - i)) << i;
    }
    for (int i = 61; i <= ArmProfile::Capacity; ++i) {
        EXPECT_EQ(profile.BranchX[static_cast<size_t>(i)], 0.0) << i;
    }
}

// The sizes of the N + 3 draws for several N and peaks.
struct DrawsCase {
    const char* name;
    int32_t n;
    int32_t first, second; // answers to the two peak draws
};

class ProfileDrawsTest : public ::testing::TestWithParam<DrawsCase> {};

TEST_P(ProfileDrawsTest, MakesNPlusThreeDrawsInTheStatedOrder) {
    const DrawsCase& c = GetParam();
    ScriptedRandom random([&](size_t k, int32_t n) -> int32_t {
        if (k == 0) {
            return c.first;
        }
        if (k == 1) {
            return c.second;
        }
        return static_cast<int32_t>(k % static_cast<size_t>(n));
    });
    ArmProfile profile;
    {
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(c.n);
    }
    const int32_t q = c.n / 4;
    const int32_t peak = q + c.first + 10 + c.second + 5;
    const int32_t half = c.n / 2;
    ASSERT_EQ(random.requests.size(), static_cast<size_t>(c.n + 3));
    EXPECT_EQ(random.requests[0], q - 10);
    EXPECT_EQ(random.requests[1], 10);
    for (int32_t i = 1; i <= half; ++i) {
        int32_t expected = i / 2 + 10;
        if (i >= peak) {
            expected = peak / 2;
        } else if (peak - i <= 10 || i / 10 % 3 == 1) {
            expected = 10;
        }
        EXPECT_EQ(random.requests[static_cast<size_t>(i + 1)], expected) << "first pass " << i;
    }
    for (int32_t i = half; i <= c.n; ++i) {
        EXPECT_EQ(random.requests[static_cast<size_t>(half + 2 + i - half)], peak / 2)
            << "second pass " << i;
    }
    // Outside the bands, the outer half's lengths are below L / 2 and at most the teeth left.
    for (int32_t i = half + 1; i <= c.n; ++i) {
        if (i / 10 % 3 != 1) {
            const int32_t len = lengthOf(profile, i);
            EXPECT_LT(len, peak / 2) << i;
            EXPECT_LE(len, c.n + 1 - i) << i;
        }
    }
}

const DrawsCase Draws[] = {
    {"Sixty", 60, 0, 0},
    {"SixtyHighPeak", 60, 4, 9},
    {"Eighty", 80, 3, 2},
    {"Hundred", 100, 7, 5},
    {"HundredFortySeven", 147, 0, 9},
    {"TwoHundredPeakBelowHalf", 200, 0, 0}, // L = 65 <= half = 100
    {"TwoHundredHighPeak", 200, 39, 9},
    {"Capacity", 300, 20, 4},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileDrawsTest, ::testing::ValuesIn(Draws),
                         [](const auto& info) { return std::string(info.param.name); });

// N = 80: half is 40, a band tooth, so the second pass opens by repeating the first pass's
// length for tooth 40, which is larger than the teeth left to the tip.
TEST(ArmProfileTest, SecondPassStartsAtHalfAndRepeatsTheFirstPassLength) {
    // L = 20 + 9 + 10 + 9 + 5 = 53. First pass: every draw 9, so tooth 40 (a band tooth) gets
    // 9 + 40 + 5 = 54. Second pass: o is 3 up to tooth 50, then 25.
    ScriptedRandom random([](size_t k, int32_t) -> int32_t {
        if (k < 2 + 40) {
            return 9;
        }
        const auto i = static_cast<int32_t>(k) - 42 + 40;
        return i <= 50 ? 3 : 25;
    });
    ArmProfile profile;
    {
        ScopedRandomSource scoped(random);
        profile.GenerateProfile(80);
    }
    ASSERT_EQ(random.requests.size(), 83u);
    for (int i = 40; i <= 49; ++i) { // t = 41 down to 32: the repeat exceeds it
        EXPECT_EQ(lengthOf(profile, i), 54) << i;
    }
    EXPECT_EQ(lengthOf(profile, 50), 3);
    for (int i = 51; i <= 80; ++i) { // o = 25 against t = 81 - i, in the band 70-79 too
        EXPECT_EQ(lengthOf(profile, i), std::min(25, 81 - i)) << i;
    }
}

TEST(ArmProfileTest, EntriesAboveNKeepWhatAnEarlierGenerationWrote) {
    PortableRandom random(99);
    ScopedRandomSource scoped(random);
    ArmProfile profile;
    profile.GenerateProfile(200);
    const ArmProfile after200 = profile;
    profile.GenerateProfile(100);
    for (int i = 101; i <= ArmProfile::Capacity; ++i) {
        EXPECT_EQ(profile.BranchX[static_cast<size_t>(i)],
                  after200.BranchX[static_cast<size_t>(i)]);
        EXPECT_EQ(profile.BranchY[static_cast<size_t>(i)],
                  after200.BranchY[static_cast<size_t>(i)]);
    }
    for (int i = 201; i <= ArmProfile::Capacity; ++i) {
        EXPECT_EQ(profile.BranchX[static_cast<size_t>(i)], 0.0);
    }
    EXPECT_NE(profile.BranchX, after200.BranchX); // teeth 1-100 were drawn anew
}

// Comb cannot leave 60..200 at a draw; should it, the generation stays inside the arrays.
TEST(ArmProfileTest, SizesOutsideTheArraysWriteOnlyWhatFits) {
    for (const int32_t n : {-5, 0, 1, 30, 301, 100000}) {
        SCOPED_TRACE(n);
        ScriptedRandom random([](size_t, int32_t n) { return n > 1 ? n - 1 : 0; });
        ScopedRandomSource scoped(random);
        ArmProfile profile;
        profile.GenerateProfile(n);
        EXPECT_EQ(profile.BranchX[0], 0.0);
        EXPECT_EQ(random.requests.size(), n < 1 ? 0u : static_cast<size_t>(std::min(n, 300) + 3));
    }
}

TEST(RandomTest, TheGeneratorGivesTheSameSequenceEverywhereAndStaysInRange) {
    PortableRandom a(2024);
    PortableRandom b(2024);
    for (int k = 0; k < 1000; ++k) {
        const int32_t n = 1 + k % 300;
        const int32_t r = a.Next(n);
        ASSERT_EQ(r, b.Next(n));
        ASSERT_GE(r, 0);
        ASSERT_LT(r, n);
    }
    // The sequence for seed 1 is fixed by the generator's constants alone.
    PortableRandom fixed(1);
    const int32_t expected[] = {423, 509, 648, 382, 795, 500, 553, 65};
    for (const int32_t e : expected) {
        EXPECT_EQ(fixed.Next(1000), e);
    }
}

TEST(RandomTest, DrawsAreSpreadEvenly) {
    PortableRandom random(7);
    int counts[10] = {};
    for (int k = 0; k < 100000; ++k) {
        ++counts[random.Next(10)];
    }
    for (const int c : counts) {
        EXPECT_NEAR(c, 10000, 500);
    }
}

TEST(RandomTest, ScopedSourceReplacesTheProgramsGeneratorUntilItEnds) {
    Randomize(5);
    const int32_t first = Random(1000);
    Randomize(5);
    {
        ScriptedRandom scripted([](size_t, int32_t) { return 7; });
        ScopedRandomSource scoped(scripted);
        EXPECT_EQ(Random(1000), 7);
        EXPECT_EQ(scripted.requests, std::vector<int32_t>{1000});
    }
    EXPECT_EQ(Random(1000), first);
}

} // namespace
} // namespace vrin
