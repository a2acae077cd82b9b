// SPDX-License-Identifier: MIT
// The one conversion between numbers and text used by the settings, the settings file and the
// bitmap sizes: StrToInt accepts leading blanks, a sign and the hexadecimal prefixes; IntToStr
// writes plain decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vrin {

// The value of `text`, or nothing where the text is not an integer by the rule.
std::optional<int32_t> TryStrToInt(const std::string& text);

// The value of `text`; throws ConversionError naming the text where it is not an integer.
int32_t StrToInt(const std::string& text);

// Decimal digits, with "-" first when n is negative.
std::string IntToStr(int32_t n);

} // namespace vrin
