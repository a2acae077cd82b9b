// SPDX-License-Identifier: MIT
// Known flake numbers draw known flakes: every call of the draw (pen colours, widths, the points of
// every tooth and arm, the texts) folded into one digest and compared with the digest the number
// has always drawn. The Windows suites run this same test, so a build whose profile, tooth colours
// or rounding came out otherwise fails here, not in front of a user who typed a number in.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "RecordingSurface.h"
#include "flake/ArmProfile.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRecipe.h"
#include "flake/FlakeSettings.h"

namespace vrin {
namespace {

// FNV-1a over the calls in order: a change in any value or in the order changes the digest.
class Digest {
  public:
    void Add(int64_t value) {
        for (int i = 0; i < 8; ++i) {
            AddByte(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
        }
    }
    void Add(const std::string& text) {
        Add(static_cast<int64_t>(text.size()));
        for (const char c : text) {
            AddByte(static_cast<uint8_t>(c));
        }
    }
    uint64_t Value() const { return value_; }

  private:
    void AddByte(uint8_t byte) {
        value_ ^= byte;
        value_ *= 0x100000001b3ull;
    }
    uint64_t value_ = 0xcbf29ce484222325ull;
};

uint64_t DigestOf(const test::RecordingSurface& surface) {
    Digest digest;
    for (const test::Call& call : surface.calls) {
        digest.Add(call.kind);
        digest.Add(call.a);
        digest.Add(call.b);
        digest.Add(call.c);
        digest.Add(call.d);
        digest.Add(call.text);
    }
    return digest.Value();
}

struct KnownFlake {
    const char* name;
    const char* number;
    uint64_t digest; // of its draw at 640 x 480
};

const KnownFlake KnownFlakes[] = {
    {"Defaults", "00G-7AP-G28-T5C-Y4T-QKF-FWE", 0x235b8f2a0a4b456aull},
    {"CombSixtyCoreOneNoBackground", "2WT-B2D-000-000-000-000-1FB", 0x6ed629417bc5aa3bull},
    {"CombTwoHundredNoText", "1GR-P24-FXQ-5TK-1V5-8CG-GFT", 0x9db1f27f6ec3655bull},
    {"TopBitOfState", "0VG-796-R00-000-000-000-02J", 0x86949153459adfebull},
};

void PrintTo(const KnownFlake& known, std::ostream* out) {
    *out << known.number;
}

class KnownFlakeTest : public ::testing::TestWithParam<KnownFlake> {};

TEST_P(KnownFlakeTest, ItsNumberDrawsTheFlakeItAlwaysDrew) {
    const KnownFlake& known = GetParam();
    const FlakeRecipe recipe = ParseFlakeNumber(known.number);
    FlakeSettings settings;
    ASSERT_TRUE(ApplyRecipe(recipe, settings));
    ArmProfile profile;
    test::RecordingSurface surface;
    ReplayFlake(surface, 640, 480, recipe, settings, profile);
    ASSERT_GT(surface.count(test::Call::LineTo), 1000u);
    EXPECT_EQ(DigestOf(surface), known.digest) << "0x" << std::hex << DigestOf(surface);
}

INSTANTIATE_TEST_SUITE_P(Numbers, KnownFlakeTest, ::testing::ValuesIn(KnownFlakes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
