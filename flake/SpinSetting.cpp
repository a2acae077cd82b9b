#include "SpinSetting.h"

#include "IntText.h"

namespace vrin {

SpinSetting::SpinSetting(std::string caption, int32_t minValue, int32_t maxValue,
                         int32_t increment, int32_t defaultValue)
    : caption_(std::move(caption)), text_(IntToStr(defaultValue)), minValue_(minValue),
      maxValue_(maxValue), increment_(increment) {}

int32_t SpinSetting::GetValue() const { return TryStrToInt(text_).value_or(minValue_); }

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

void SpinSetting::SetValue(int32_t v) { SetText(IntToStr(CheckValue(v))); }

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

// The sums wrap like the 32-bit arithmetic of the entry; the bounds keep real values far from it.
static int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void SpinSetting::UpClick() { SetValue(wrappingAdd(GetValue(), increment_)); }

void SpinSetting::DownClick() {
    SetValue(wrappingAdd(GetValue(), static_cast<int32_t>(0u - static_cast<uint32_t>(increment_))));
}

void SpinSetting::CorrectOnLeave() {
    const int32_t v = GetValue();
    if (CheckValue(v) != v) {
        SetValue(v);
    }
}

} // namespace vrin
