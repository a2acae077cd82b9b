// SPDX-License-Identifier: MIT
// One choice setting: a fixed list of item texts and the index of the chosen one, -1 for none.
// Assigned indexes are clamped; a choice has no change handler, but views are told of changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrin {

class ChoiceSetting {
  public:
    ChoiceSetting(std::string caption, std::vector<std::string> items, int32_t defaultIndex,
                  int columns = 1);
    ChoiceSetting(const ChoiceSetting&) = delete;
    ChoiceSetting& operator=(const ChoiceSetting&) = delete;

    const std::string& Caption() const { return caption_; }
    const std::vector<std::string>& Items() const { return items_; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    int Columns() const { return columns_; }

    int32_t ItemIndex() const { return itemIndex_; }
    // Clamps v to -1..Count()-1 and chooses that item (-1: none).
    void SetItemIndex(int32_t v);
    // The text of item `index`; throws ListIndexError naming the index outside 0..Count()-1.
    const std::string& ItemText(int32_t index) const;

    void AddObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

  private:
    std::string caption_;
    std::vector<std::string> items_;
    int32_t itemIndex_;
    int columns_;
    std::vector<std::function<void()>> observers_;
};

} // namespace vrin
