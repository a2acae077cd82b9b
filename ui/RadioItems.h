// SPDX-License-Identifier: MIT
// What every backend's radio group does the same way: where its items stand inside the box, which
// item takes the Tab focus, and the item an arrow key moves to. The backend measures the box and
// its text and turns its own key codes into ArrowKey.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/Geometry.h"

namespace vrin::ui {

// The places of `count` items in the box's `inner` rectangle (inside its frame, under its
// caption): `columns` columns of equal width and rows of equal height, filled column by column;
// each item a line of text (`lineHeight`) and 4 pixels high, at most a row, and centred in its
// row. Sides too small for the items still give each a width and a row height of 1.
std::vector<Rect> RadioItemPlaces(const Rect& inner, int32_t count, int32_t columns,
                                  int32_t lineHeight);

// The item that is the group's Tab stop: the chosen one, or the first where none is chosen.
int32_t RadioTabItem(int32_t chosen, int32_t count);

enum class ArrowKey { Up, Down, Left, Right };
// The item an arrow key moves to, and chooses, from item `current` of `count`: Up and Left the
// previous, Down and Right the next, round from the last to the first and back.
int32_t RadioItemAfterArrow(int32_t current, ArrowKey key, int32_t count);

} // namespace vrin::ui
