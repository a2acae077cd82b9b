// SPDX-License-Identifier: MIT
// The flakes drawn in this run, with a current entry to step Back and Forward from, as a browser
// steps through the pages it showed. A new draw after stepping back drops the entries ahead of
// the current one. Beyond the capacity the oldest entries are dropped.
//
// An entry is a flake's recipe (FlakeHistory); the window keeps a little more with each recipe
// (what its drawing surface held when the flake was first drawn) in a history of its own entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>

#include "flake/FlakeRecipe.h"

namespace vrin {

template <class Entry> class History {
  public:
    static constexpr size_t DefaultCapacity = 100;

    // A capacity below 1 is taken as 1.
    explicit History(size_t capacity = DefaultCapacity)
        : capacity_(std::max<size_t>(capacity, 1)) {}

    // A new flake was drawn: it follows the current entry and becomes the current one.
    void Add(const Entry& entry) {
        if (!entries_.empty()) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(current_) + 1,
                           entries_.end());
        }
        entries_.push_back(entry);
        while (entries_.size() > capacity_) {
            entries_.pop_front();
        }
        current_ = entries_.size() - 1;
    }

    bool CanBack() const { return !entries_.empty() && current_ > 0; }
    bool CanForward() const { return !entries_.empty() && current_ + 1 < entries_.size(); }
    // Steps to the entry before (after) the current one and returns it; where there is none,
    // nothing moves and the result is empty.
    std::optional<Entry> Back() {
        if (!CanBack()) {
            return std::nullopt;
        }
        --current_;
        return entries_[current_];
    }
    std::optional<Entry> Forward() {
        if (!CanForward()) {
            return std::nullopt;
        }
        ++current_;
        return entries_[current_];
    }

    // Empty before the first flake.
    std::optional<Entry> Current() const {
        if (entries_.empty()) {
            return std::nullopt;
        }
        return entries_[current_];
    }
    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }
    // The entry at `index`, 0 the oldest kept.
    const Entry& At(size_t index) const { return entries_.at(index); }

  private:
    size_t capacity_;
    std::deque<Entry> entries_;
    size_t current_ = 0;
};

using FlakeHistory = History<FlakeRecipe>;

} // namespace vrin
