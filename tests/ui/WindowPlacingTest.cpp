// SPDX-License-Identifier: MIT
// Where the window first stands: centred on the desktop, never left of or above its origin.
#include "ui/WindowPlacing.h"

#include <gtest/gtest.h>

#include <string>

namespace vrin {
namespace {

using ui::Rect;
using ui::Size;

struct PlaceRow {
    const char* name;
    Rect desktop;
    Size outer;
    Rect expected;
};

class CentredOnDesktopTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(CentredOnDesktopTest, TheWindowIsCentredAndNeverBeforeTheOrigin) {
    const PlaceRow& row = GetParam();
    EXPECT_EQ(ui::CentredOnDesktop(row.desktop, row.outer), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, CentredOnDesktopTest,
    ::testing::Values(
        PlaceRow{"centred", Rect{0, 0, 1920, 1080}, Size{800, 601}, Rect{560, 239, 800, 601}},
        // A second screen left of the first: the virtual desktop starts at a negative x.
        PlaceRow{"desktop_left_of_the_origin", Rect{-1280, 0, 3200, 1024}, Size{640, 480},
                 Rect{0, 272, 640, 480}},
        PlaceRow{"larger_than_the_desktop", Rect{-100, 50, 600, 400}, Size{900, 700},
                 Rect{-100, 50, 900, 700}},
        PlaceRow{"wider_only", Rect{0, 0, 500, 800}, Size{700, 200}, Rect{0, 300, 700, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
