// SPDX-License-Identifier: MIT
#include "ui/RadioItems.h"

#include <algorithm>

namespace vrin::ui {

// Items go into the list in index order, so a place's position in the result is its item's number;
// a count of 0 or less gives an empty list.
std::vector<Rect> RadioItemPlaces(const Rect& inner, int32_t count, int32_t columns,
                                  int32_t lineHeight) {
    std::vector<Rect> places;
    if (count <= 0) {
        return places;
    }
    columns = std::max(1, columns);
    // Rounded up so that every item has a cell: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3
    // rows, items 0 to 2 in the first column, 3 and 4 in the second.
    const int32_t rows = (count + columns - 1) / columns;
    const int32_t columnWidth = std::max(1, std::max(1, inner.width) / columns);
    const int32_t rowHeight = std::max(1, inner.height / rows);
    const int32_t itemHeight = std::min(rowHeight, lineHeight + 4);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t column = i / rows;
        const int32_t row = i % rows;
        places.push_back(Rect{inner.left + column * columnWidth,
                              inner.top + row * rowHeight + (rowHeight - itemHeight) / 2,
                              columnWidth, itemHeight});
    }
    return places;
}

int32_t RadioTabItem(int32_t chosen, int32_t count) {
    return chosen >= 0 && chosen < count ? chosen : 0;
}

int32_t RadioItemAfterArrow(int32_t current, ArrowKey key, int32_t count) {
    if (count <= 0) {
        return current;
    }
    const int32_t step = key == ArrowKey::Up || key == ArrowKey::Left ? -1 : 1;
    // Adding count keeps the sum from going negative: Up from item 0 of 4 gives (0 - 1 + 4) % 4 =
    // 3.
    return (current + step + count) % count;
}

} // namespace vrin::ui
