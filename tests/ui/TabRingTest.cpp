// SPDX-License-Identifier: MIT
// Tab and Shift+Tab round the window's stops, passing over those that cannot take the focus.
#include "ui/TabRing.h"

#include <gtest/gtest.h>

#include <string>

namespace vrin {
namespace {

// Runs NextTabStop over rows of stops written as strings, answering its question about each stop
// from the row's letters. The callback also marks every stop it was asked about, so the test
// checks the order of asking as well as the result. In a row, -1 as the current stop means the
// focus is on none of them, and -1 as the result means no stop can take it.
struct TabRow {
    const char* name;
    std::string stops; // one letter a stop: 'o' takes the focus, 'x' cannot (hidden, disabled)
    int32_t current;
    bool forward;
    int32_t expected;
};

class NextTabStopTest : public ::testing::TestWithParam<TabRow> {};

TEST_P(NextTabStopTest, TheFocusGoesToTheNextStopThatCanTakeIt) {
    const TabRow& row = GetParam();
    std::string asked(row.stops.size(), '.');
    const int32_t stop = ui::NextTabStop(static_cast<int32_t>(row.stops.size()), row.current,
                                         row.forward, [&](int32_t k) {
                                             // The callback returns a value, so it uses EXPECT;
                                             // the fatal ASSERT forms work only in functions
                                             // returning void.
                                             EXPECT_GE(k, 0);
                                             EXPECT_LT(k, static_cast<int32_t>(row.stops.size()));
                                             asked[static_cast<size_t>(k)] = '?';
                                             return row.stops[static_cast<size_t>(k)] == 'o';
                                         });
    EXPECT_EQ(stop, row.expected);
    // The focus holder itself is asked only after every other stop.
    if (row.current >= 0 && stop != row.current && stop >= 0) {
        // Skipped where the focus stays, starts outside or finds no stop. For ooxxo from 1 the
        // result is 4, and the mark at 1 must still be a dot.
        EXPECT_EQ(asked[static_cast<size_t>(row.current)], '.');
    }
}

// Going forward in xoxox from 3, stop 4 and then 0 refuse and 1 takes the focus, which covers the
// wrap and the skipping together.
INSTANTIATE_TEST_SUITE_P(
    Stops, NextTabStopTest,
    ::testing::Values(TabRow{"tab_to_the_next", "oooo", 1, true, 2},
                      TabRow{"shift_tab_to_the_previous", "oooo", 1, false, 0},
                      TabRow{"tab_from_the_last_to_the_first", "oooo", 3, true, 0},
                      TabRow{"shift_tab_from_the_first_to_the_last", "oooo", 0, false, 3},
                      TabRow{"tab_passes_over_disabled", "ooxxo", 1, true, 4},
                      TabRow{"shift_tab_passes_over_disabled_round_the_end", "oxoxx", 2, false, 0},
                      TabRow{"tab_passes_over_disabled_round_the_end", "xoxox", 3, true, 1},
                      TabRow{"tab_from_outside_starts_at_the_first", "oooo", -1, true, 0},
                      TabRow{"shift_tab_from_outside_starts_at_the_last", "oooo", -1, false, 3},
                      TabRow{"from_outside_passes_over_disabled", "xxox", -1, true, 2},
                      TabRow{"only_the_holder_can_take_it", "xoxx", 1, true, 1},
                      TabRow{"none_can_take_it", "xxx", 0, true, -1},
                      TabRow{"no_stops", "", -1, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
