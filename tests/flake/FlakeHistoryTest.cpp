// SPDX-License-Identifier: MIT
// The history of drawn flakes as a browser's: sequences of draws, Back and Forward with the entry
// and the two possible steps after each, and the oldest entries dropped beyond the capacity.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flake/FlakeHistory.h"

namespace vrin {
namespace {

FlakeRecipe flake(uint64_t id) {
    FlakeRecipe r;
    r.State = id;
    return r;
}

// Each step is an operation, "d" (draw the next flake, numbered from 1), "b" or "f", and what
// follows: the current flake's number, "<" where Back can step and ">" where Forward can.
// Then the flakes kept, oldest first.
struct HistoryCase {
    const char* name;
    size_t capacity;
    std::vector<std::string> steps;
    std::vector<uint64_t> kept;
};

class FlakeHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(FlakeHistoryTest, StepsAsABrowserDoes) {
    const HistoryCase& c = GetParam();
    FlakeHistory history(c.capacity);
    uint64_t drawn = 0;
    for (const std::string& step : c.steps) {
        SCOPED_TRACE(step);
        std::istringstream in(step);
        std::string op, expected;
        in >> op >> expected;
        const std::optional<FlakeRecipe> before = history.Current();
        std::optional<FlakeRecipe> result;
        if (op == "d") {
            history.Add(flake(++drawn));
        } else if (op == "b") {
            result = history.Back();
        } else if (op == "f") {
            result = history.Forward();
        } else {
            FAIL() << "unknown step";
        }
        const std::optional<FlakeRecipe> current = history.Current();
        ASSERT_TRUE(current.has_value());
        const bool moved = !before || before->State != current->State || op == "d";
        if (op != "d") {
            // A step gives the entry it moved to; one that cannot move gives nothing.
            EXPECT_EQ(result.has_value(), moved);
            if (result) {
                EXPECT_EQ(*result, *current);
            }
        }
        std::string got = std::to_string(current->State);
        got += history.CanBack() ? "<" : "";
        got += history.CanForward() ? ">" : "";
        EXPECT_EQ(got, expected);
    }
    std::vector<uint64_t> kept;
    for (size_t i = 0; i < history.Size(); ++i) {
        kept.push_back(history.At(i).State);
    }
    EXPECT_EQ(kept, c.kept);
}

const HistoryCase Histories[] = {
    {"OneDraw", 100, {"d 1"}, {1}},
    {"Draws", 100, {"d 1", "d 2<", "d 3<"}, {1, 2, 3}},
    {"BackAndForward", 100, {"d 1", "d 2<", "d 3<", "b 2<>", "b 1>", "f 2<>", "f 3<"}, {1, 2, 3}},
    {"NoStepPastEitherEnd", 100, {"d 1", "b 1", "f 1", "d 2<", "f 2<", "b 1>", "b 1>"}, {1, 2}},
    {"DrawAfterBackDropsTheForwardPart",
     100,
     {"d 1", "d 2<", "d 3<", "d 4<", "b 3<>", "b 2<>", "d 5<", "f 5<", "b 2<>", "b 1>", "f 2<>",
      "f 5<"},
     {1, 2, 5}},
    {"DrawAtTheOldestEntry", 100, {"d 1", "d 2<", "b 1>", "d 3<", "b 1>"}, {1, 3}},
    {"CapacityDropsTheOldest",
     3,
     {"d 1", "d 2<", "d 3<", "d 4<", "d 5<", "b 4<>", "b 3>", "b 3>"},
     {3, 4, 5}},
    {"CapacityAfterBack",
     3,
     {"d 1", "d 2<", "d 3<", "b 2<>", "b 1>", "d 4<", "d 5<", "b 4<>"},
     {1, 4, 5}},
    {"CapacityOne", 1, {"d 1", "d 2", "b 2"}, {2}},
    {"CapacityZeroKeepsOne", 0, {"d 1", "d 2", "f 2"}, {2}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, FlakeHistoryTest, ::testing::ValuesIn(Histories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlakeHistoryDefaultTest, KeepsTheLastHundredFlakes) {
    FlakeHistory history;
    EXPECT_FALSE(history.Current().has_value());
    EXPECT_FALSE(history.CanBack());
    EXPECT_FALSE(history.CanForward());
    EXPECT_FALSE(history.Back().has_value());
    for (uint64_t id = 1; id <= 250; ++id) {
        history.Add(flake(id));
    }
    EXPECT_GE(history.Capacity(), 100u);
    uint64_t oldest = 250;
    while (const std::optional<FlakeRecipe> back = history.Back()) {
        oldest = back->State;
    }
    EXPECT_EQ(oldest, 251 - history.Capacity());
    EXPECT_EQ(history.Size(), history.Capacity());
}

} // namespace
} // namespace vrin
