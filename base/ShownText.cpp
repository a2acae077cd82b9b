// SPDX-License-Identifier: MIT
#include "base/ShownText.h"

#include <cstdint>

namespace vrin {

namespace {

// The length of the valid UTF-8 sequence at `at` and its code point, or length 0 where the byte
// starts none (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t SequenceAt(const std::string& text, size_t at, uint32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF; // the range the second byte may take
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + extra >= text.size()) {
        return 0;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
        code = code << 6 | (next & 0x3Fu);
    }
    return extra + 1;
}

// The characters that change how the text around them shows without showing themselves: zero
// widths, line and paragraph separators, direction marks and overrides, the byte order mark.
bool Invisible(uint32_t code) {
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
}

void AppendEscaped(std::string& shown, unsigned char byte) {
    static const char Digits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += Digits[byte >> 4];
    shown += Digits[byte & 0x0F];
}

} // namespace

std::string ShownText(const std::string& text, size_t limit) {
    std::string shown;
    size_t count = 0;
    size_t cut = 0; // the length of `shown` after limit - 3 characters
    for (size_t at = 0; at < text.size();) {
        if (limit != 0) {
            if (count + 3 == limit) {
                cut = shown.size();
            }
            if (count == limit) {
                return shown.substr(0, cut) + "...";
            }
        }
        ++count;
        uint32_t code = 0;
        const size_t length = SequenceAt(text, at, code);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || Invisible(code);
        if (length == 0 || control) {
            // A character beyond ASCII is shown byte by byte, as its UTF-8 form is in the text.
            const size_t bytes = length == 0 ? 1 : length;
            for (size_t i = 0; i < bytes; ++i) {
                AppendEscaped(shown, static_cast<unsigned char>(text[at + i]));
            }
            at += bytes;
        } else {
            shown.append(text, at, length);
            at += length;
        }
    }
    return shown;
}

} // namespace vrin
