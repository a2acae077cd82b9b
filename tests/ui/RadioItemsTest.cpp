// SPDX-License-Identifier: MIT
// The radio group's items: their places in the box, the item that is the Tab stop and the arrow
// keys' cycle.
#include "ui/RadioItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrin {
namespace {

using ui::Rect;

struct PlacesRow {
    const char* name;
    Rect inner;
    int32_t count;
    int32_t columns;
    int32_t lineHeight;
    std::vector<Rect> expected;
};

class RadioItemPlacesTest : public ::testing::TestWithParam<PlacesRow> {};

TEST_P(RadioItemPlacesTest, ItemsFillTheBoxColumnByColumn) {
    const PlacesRow& row = GetParam();
    EXPECT_EQ(ui::RadioItemPlaces(row.inner, row.count, row.columns, row.lineHeight), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RadioItemPlacesTest,
    ::testing::Values(
        // Rows of 20 pixels, items a line and 4 pixels (17) high, centred in their rows.
        PlacesRow{"one_column",
                  Rect{3, 14, 100, 60},
                  3,
                  1,
                  13,
                  {Rect{3, 15, 100, 17}, Rect{3, 35, 100, 17}, Rect{3, 55, 100, 17}}},
        // Five items in two columns: three rows, the first column filled first.
        PlacesRow{"two_columns_filled_column_by_column",
                  Rect{3, 10, 101, 90},
                  5,
                  2,
                  10,
                  {Rect{3, 18, 50, 14}, Rect{3, 48, 50, 14}, Rect{3, 78, 50, 14},
                   Rect{53, 18, 50, 14}, Rect{53, 48, 50, 14}}},
        // Rows lower than a line: each item is as high as its row.
        PlacesRow{"rows_lower_than_a_line",
                  Rect{0, 0, 40, 21},
                  2,
                  1,
                  13,
                  {Rect{0, 0, 40, 10}, Rect{0, 10, 40, 10}}},
        // A box too small for its items still gives each a pixel.
        PlacesRow{"no_room", Rect{3, 20, 1, -4}, 2, 4, 13, {Rect{3, 20, 1, 1}, Rect{4, 20, 1, 1}}},
        PlacesRow{"no_columns_is_one",
                  Rect{0, 0, 30, 40},
                  2,
                  0,
                  6,
                  {Rect{0, 5, 30, 10}, Rect{0, 25, 30, 10}}},
        PlacesRow{"no_items", Rect{0, 0, 30, 40}, 0, 1, 6, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RadioTabItemTest, TheChosenItemIsTheTabStopOrTheFirstWhereNoneIs) {
    EXPECT_EQ(ui::RadioTabItem(2, 4), 2);
    EXPECT_EQ(ui::RadioTabItem(0, 4), 0);
    EXPECT_EQ(ui::RadioTabItem(3, 4), 3);
    EXPECT_EQ(ui::RadioTabItem(-1, 4), 0);
    EXPECT_EQ(ui::RadioTabItem(4, 4), 0);
}

struct ArrowRow {
    const char* name;
    int32_t current;
    ui::ArrowKey key;
    int32_t count;
    int32_t expected;
};

class RadioArrowTest : public ::testing::TestWithParam<ArrowRow> {};

TEST_P(RadioArrowTest, ArrowsMoveToThePreviousOrNextItemRoundTheEnds) {
    const ArrowRow& row = GetParam();
    EXPECT_EQ(ui::RadioItemAfterArrow(row.current, row.key, row.count), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RadioArrowTest,
    ::testing::Values(ArrowRow{"down_to_the_next", 1, ui::ArrowKey::Down, 4, 2},
                      ArrowRow{"right_to_the_next", 1, ui::ArrowKey::Right, 4, 2},
                      ArrowRow{"up_to_the_previous", 2, ui::ArrowKey::Up, 4, 1},
                      ArrowRow{"left_to_the_previous", 2, ui::ArrowKey::Left, 4, 1},
                      ArrowRow{"down_from_the_last_to_the_first", 3, ui::ArrowKey::Down, 4, 0},
                      ArrowRow{"up_from_the_first_to_the_last", 0, ui::ArrowKey::Up, 4, 3},
                      ArrowRow{"left_from_the_first_to_the_last", 0, ui::ArrowKey::Left, 3, 2},
                      ArrowRow{"one_item_stays", 0, ui::ArrowKey::Right, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
