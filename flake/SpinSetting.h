// SPDX-License-Identifier: MIT
// One numeric setting. Its text is the only stored form of the value: the value is read from the
// text on every use, assignments are clamped to the bounds, and every effective change of the text
// runs the change handler synchronously, then tells the views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrin {

class SpinSetting {
  public:
    SpinSetting(std::string caption, int32_t minValue, int32_t maxValue, int32_t increment,
                int32_t defaultValue);
    SpinSetting(const SpinSetting&) = delete;
    SpinSetting& operator=(const SpinSetting&) = delete;

    const std::string& Caption() const { return caption_; }
    const std::string& Text() const { return text_; }

    // Plain stores: they neither re-check nor change the text.
    int32_t MinValue() const { return minValue_; }
    int32_t MaxValue() const { return maxValue_; }
    int32_t Increment() const { return increment_; }
    void SetMinValue(int32_t v) { minValue_ = v; }
    void SetMaxValue(int32_t v) { maxValue_ = v; }
    void SetIncrement(int32_t v) { increment_ = v; }

    // The value of the text; MinValue where the text is not an integer. Not clamped.
    int32_t GetValue() const;
    // v clamped to the bounds; equal bounds set no limit.
    int32_t CheckValue(int32_t v) const;
    // Assigns v clamped.
    void SetValue(int32_t v);
    // Sets the text as typed, pasted or cut, without clamping.
    void SetText(const std::string& text);
    void UpClick();
    void DownClick();
    // Run when the input focus leaves the entry: an out-of-range number is clamped.
    void CorrectOnLeave();

    // The single change handler, run after each effective change of the text.
    std::function<void()> OnChange;

    // Views learn of every change of the text, after OnChange has run.
    void AddObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

  private:
    std::string caption_;
    std::string text_;
    int32_t minValue_;
    int32_t maxValue_;
    int32_t increment_;
    std::vector<std::function<void()>> observers_;
};

} // namespace vrin
