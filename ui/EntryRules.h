// SPDX-License-Identifier: MIT
// What every backend's spin entry does the same way: which typed characters it takes, and the
// timing of the arrow buttons' repeat.
#pragma once

#include <cstdint>

namespace vrin::ui {

// A typed character is taken when it is a decimal digit, "+", "-", the locale's decimal
// separator, or a control character other than Enter (Backspace, the clipboard shortcuts).
// Anything else, and Enter, is refused with the system's alert sound.
constexpr bool AcceptsTypedCharacter(char32_t c, char32_t decimalSeparator) {
    if (c == U'\r') {
        return false;
    }
    if (c < 0x20 || c == 0x7F) {
        return true;
    }
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == decimalSeparator;
}

// Holding an arrow button down steps 400 ms after the press and then every 100 ms.
constexpr int32_t RepeatDelayMs = 400;
constexpr int32_t RepeatIntervalMs = 100;

} // namespace vrin::ui
