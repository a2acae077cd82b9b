// SPDX-License-Identifier: MIT
// Checks StrToInt against a plain reading of the integer text rule, written with string
// searches instead of digit arithmetic: blanks (code 32) first; then a sign and decimal digits in
// -2147483648..2147483647, or one of the prefixes "$", "x", "X", "0x", "0X" and at most 32 bits of
// hexadecimal digits taken as a two's-complement pattern; nothing after. Every value found must
// also come back from IntToStr unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "base/Errors.h"
#include "flake/IntText.h"

namespace {

// The expected answer is worked out first, as an optional that stays empty for text that is no
// integer. Both parsers then run on the same bytes, and a disagreement aborts the process, which
// libFuzzer reports as a crash. The reference drops leading blanks, picks hexadecimal or decimal
// by prefix, and judges the range by string length and order, so it does not share overflow
// mistakes with digit-by-digit arithmetic.
void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

const char* const DecimalDigits = "0123456789";
const char* const HexDigits = "0123456789abcdefABCDEF";

// Text of zeros alone gives the empty text, so callers refuse missing digits beforehand and read
// an empty result as zero.
std::string withoutLeadingZeros(const std::string& digits) {
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

std::optional<int32_t> referenceHex(const std::string& digits) {
    if (digits.empty() || digits.find_first_not_of(HexDigits) != std::string::npos) {
        return std::nullopt;
    }
    // Leading zeros must not count towards the 32 bits: "$000000001" has nine digits but one
    // significant one, and gives 1.
    const std::string significant = withoutLeadingZeros(digits);
    if (significant.size() > 8) {
        return std::nullopt;
    }
    const uint32_t pattern =
        significant.empty() ? 0u : static_cast<uint32_t>(std::stoul(significant, nullptr, 16));
    int32_t value = 0;
    // Copying the bits keeps the two's-complement pattern: "$FFFFFFFF" gives -1 and "$80000000"
    // gives -2147483648.
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

std::optional<int32_t> referenceDecimal(const std::string& number) {
    const bool negative = !number.empty() && number[0] == '-';
    const bool sign = !number.empty() && (number[0] == '-' || number[0] == '+');
    const std::string digits = sign ? number.substr(1) : number;
    // A lone sign leaves no digits, and a second sign as in "+-5" counts as a non-digit; both are
    // refused.
    if (digits.empty() || digits.find_first_not_of(DecimalDigits) != std::string::npos) {
        return std::nullopt;
    }
    const std::string significant = withoutLeadingZeros(digits);
    const std::string largest = negative ? "2147483648" : "2147483647";
    // Digit strings of equal length sort in numeric order, so "2147483648" is refused without a
    // minus sign and accepted with one.
    if (significant.size() > largest.size() ||
        (significant.size() == largest.size() && significant > largest)) {
        return std::nullopt;
    }
    const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::optional<int32_t> reference(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::string rest = text.substr(start);
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.compare(0, std::strlen(prefix), prefix) == 0) {
            return referenceHex(rest.substr(std::strlen(prefix)));
        }
    }
    return referenceDecimal(rest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> expected = reference(text);
    // Stays empty when StrToInt throws, which then matches an empty expected value.
    std::optional<int32_t> got;
    try {
        got = vrin::StrToInt(text);
    } catch (const vrin::ConversionError& error) {
        require(error.Text() == text, "the conversion failure names the text");
    }
    require(got == expected, "StrToInt agrees with the rule");
    require(vrin::TryStrToInt(text) == expected, "TryStrToInt agrees with StrToInt");
    if (got) {
        char decimal[16];
        std::snprintf(decimal, sizeof decimal, "%d", static_cast<int>(*got));
        require(vrin::IntToStr(*got) == decimal, "IntToStr writes plain decimal");
        require(vrin::StrToInt(decimal) == *got, "IntToStr's text reads back");
    }
    return 0;
}
