// The flakes drawn in this run, as recipes, with a current entry to step Back and Forward from,
// as a browser steps through the pages it showed. A new draw after stepping back drops the
// entries ahead of the current one. Beyond the capacity the oldest entries are dropped.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "flake/FlakeRecipe.h"

namespace vrin {

class FlakeHistory {
  public:
    static constexpr size_t DefaultCapacity = 100;

    // A capacity below 1 is taken as 1.
    explicit FlakeHistory(size_t capacity = DefaultCapacity);

    // A new flake was drawn: it follows the current entry and becomes the current one.
    void Add(const FlakeRecipe& recipe);

    bool CanBack() const { return !entries_.empty() && current_ > 0; }
    bool CanForward() const { return !entries_.empty() && current_ + 1 < entries_.size(); }
    // Steps to the entry before (after) the current one and returns it; where there is none,
    // nothing moves and the result is empty.
    std::optional<FlakeRecipe> Back();
    std::optional<FlakeRecipe> Forward();

    // Empty before the first flake.
    std::optional<FlakeRecipe> Current() const;
    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }
    // The entry at `index`, 0 the oldest kept.
    const FlakeRecipe& At(size_t index) const { return entries_.at(index); }

  private:
    size_t capacity_;
    std::deque<FlakeRecipe> entries_;
    size_t current_ = 0;
};

} // namespace vrin
