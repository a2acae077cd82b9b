// SPDX-License-Identifier: MIT
#include "flake/SpinSetting.h"

#include "flake/IntText.h"

namespace vrin {

SpinSetting::SpinSetting(std::string caption, int32_t minValue, int32_t maxValue, int32_t increment,
                         int32_t defaultValue)
    : caption_(std::move(caption)), text_(IntToStr(defaultValue)), minValue_(minValue),
      maxValue_(maxValue), increment_(increment) {}

int32_t SpinSetting::GetValue() const {
    return TryStrToInt(text_).value_or(minValue_);
}

int32_t SpinSetting::CheckValue(int32_t v) const {
    if (minValue_ == maxValue_) {
        return v;
    }
    if (v < minValue_) {
        return minValue_;
    }
    if (v > maxValue_) {
        return maxValue_;
    }
    return v;
}

void SpinSetting::SetValue(int32_t v) {
    SetText(IntToStr(CheckValue(v)));
}

void SpinSetting::SetText(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    if (OnChange) {
        OnChange();
    }
    for (const auto& observer : observers_) {
        observer();
    }
}

namespace {

// A step saturates at the ends of the 32-bit range instead of wrapping around, so that a step up
// from a typed 2147483647 never lands on a small number (the clamping then takes it to a bound).
int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) {
        return INT32_MAX;
    }
    if (sum < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(sum);
}

} // namespace

void SpinSetting::UpClick() {
    SetValue(SaturatingAdd(GetValue(), increment_));
}

void SpinSetting::DownClick() {
    SetValue(SaturatingAdd(GetValue(), -static_cast<int64_t>(increment_)));
}

void SpinSetting::CorrectOnLeave() {
    const int32_t v = GetValue();
    if (CheckValue(v) != v) {
        SetValue(v);
    }
}

} // namespace vrin
