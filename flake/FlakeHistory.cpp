/*
 * Holds the kept recipes oldest first in entries_ and the current one by its index current_. Add
 * cuts, appends and trims before it sets that index, while Back and Forward move it by one and
 * hand out copies.
 */
#include "flake/FlakeHistory.h"

#include <algorithm>

namespace vrin {

FlakeHistory::FlakeHistory(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void FlakeHistory::Add(const FlakeRecipe& recipe) {
    if (!entries_.empty()) {
        // With five entries and current_ 2, indexes 3 and 4 go.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(current_) + 1,
                       entries_.end());
    }
    entries_.push_back(recipe);
    while (entries_.size() > capacity_) {
        entries_.pop_front();
    }
    current_ = entries_.size() - 1;
}

std::optional<FlakeRecipe> FlakeHistory::Back() {
    if (!CanBack()) {
        return std::nullopt;
    }
    --current_;
    return entries_[current_];
}

std::optional<FlakeRecipe> FlakeHistory::Forward() {
    if (!CanForward()) {
        return std::nullopt;
    }
    ++current_;
    return entries_[current_];
}

std::optional<FlakeRecipe> FlakeHistory::Current() const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    return entries_[current_];
}

} // namespace vrin
