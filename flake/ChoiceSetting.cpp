// SPDX-License-Identifier: MIT
#include "flake/ChoiceSetting.h"

#include "base/Errors.h"

namespace vrin {

// Clamps assigned indexes and calls the observers, in the order added, only when the index
// changes; the constructor stores defaultIndex without clamping.
ChoiceSetting::ChoiceSetting(std::string caption, std::vector<std::string> items,
                             int32_t defaultIndex, int columns)
    : caption_(std::move(caption)), items_(std::move(items)), itemIndex_(defaultIndex),
      columns_(columns) {}

void ChoiceSetting::SetItemIndex(int32_t v) {
    if (v < -1) {
        v = -1;
    }
    // An empty list turns 0 into -1, none.
    if (v >= Count()) {
        v = Count() - 1;
    }
    // Compared after clamping: with three items and 2 chosen, assigning 7 notifies nobody.
    if (v == itemIndex_) {
        return;
    }
    // Stored first, so observers read the new index.
    itemIndex_ = v;
    for (const auto& observer : observers_) {
        observer();
    }
}

const std::string& ChoiceSetting::ItemText(int32_t index) const {
    // The index -1, no choice, throws too.
    if (index < 0 || index >= Count()) {
        throw ListIndexError(index);
    }
    return items_[static_cast<size_t>(index)];
}

} // namespace vrin
