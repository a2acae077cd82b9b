// SPDX-License-Identifier: MIT
#include "flake/IntText.h"

#include "base/Errors.h"

namespace vrin {

namespace {

// Converts between text and 32-bit integers. TryStrToInt skips leading spaces, then the prefix
// found by HexPrefixLength decides whether ParseHex or ParseDecimal reads the rest. Both accept
// the text only if every remaining character is a digit, so a trailing space or letter makes it no
// number. Failure travels as nullopt, and StrToInt alone turns it into an exception.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Length of the hexadecimal prefix at `pos` ("$", "x", "X", "0x", "0X"), or 0. A lone "0"
// followed by something other than x or X is a decimal number, not a prefix.
size_t HexPrefixLength(const std::string& text, size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const char c = text[pos];
    if (c == '$' || c == 'x' || c == 'X') {
        return 1;
    }
    if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        return 2;
    }
    return 0;
}

std::optional<int32_t> ParseHex(const std::string& text, size_t pos) {
    // A prefix with no digit after it, such as "$" or "0x", is no number.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int d = HexDigit(text[pos]);
        if (d < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint64_t>(d);
        // Testing after each digit keeps value below 2^32 before the next multiplication, so the
        // 64-bit arithmetic cannot overflow however long the text is. Leading zeros do no harm.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    // A 32-bit two's-complement pattern: $FFFFFFFF is -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(const std::string& text, size_t pos) {
    bool negative = false;
    // A sign is accepted only here, so "-$10" arrives as decimal and fails at the "$".
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size()) {
        return std::nullopt;
    }
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. The
    // magnitude is held in 64 bits, so negating it is safe from overflow.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

std::optional<int32_t> TryStrToInt(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    if (const size_t prefix = HexPrefixLength(text, pos); prefix > 0) {
        return ParseHex(text, pos + prefix);
    }
    return ParseDecimal(text, pos);
}

int32_t StrToInt(const std::string& text) {
    if (const auto value = TryStrToInt(text)) {
        return *value;
    }
    throw ConversionError(text);
}

std::string IntToStr(int32_t n) {
    return std::to_string(n);
}

} // namespace vrin
