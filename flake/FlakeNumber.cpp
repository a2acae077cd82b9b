// SPDX-License-Identifier: MIT
#include "flake/FlakeNumber.h"

#include <array>
#include <cstdio>

#include "base/Errors.h"
#include "base/ShownText.h"
#include "flake/IntText.h"

namespace vrin {

namespace {

using Kind = FlakeNumberError::Kind;

// Digits and capitals without I, L, O and U; a character's place is its 5-bit value.
constexpr char Alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int DataSymbols = 19;
constexpr uint32_t FormatVersion = 0;
// The settings take 60 * 156 * 141 * 10 * 5 * 3 = 197964000 combinations, which fits below 2^28 =
// 268435456. Widening a range in FlakeRecipe.h can break this.
constexpr int SettingsBits = 28;
constexpr uint32_t SettingsMask = (1u << SettingsBits) - 1;
// Longest typed text that a message quotes whole, in characters; its control characters and
// broken bytes are shown escaped.
constexpr size_t ShownLimit = 40;

static_assert(DataSymbols * 5 == 3 + SettingsBits + 64, "the data symbols hold 95 bits");
static_assert(FlakeNumberLength == DataSymbols + 2, "two check characters");

// Arithmetic in GF(32), the field of the 5-bit symbols, built from the primitive polynomial
// x^5 + x^2 + 1; alpha = 2 generates every non-zero element.
class Gf32 {
  public:
    // Walks the powers of alpha: 1, 2, 4, 8, 16, then 32 reduced by 0x25 to 5, and so on through
    // the 31 non-zero elements. The second copy in exp_ lets Mul add two logarithms, at most 30 +
    // 30, without a modulo.
    Gf32() {
        uint32_t x = 1;
        for (int i = 0; i < 31; ++i) {
            exp_[i] = exp_[i + 31] = static_cast<uint8_t>(x);
            log_[x] = static_cast<uint8_t>(i);
            x <<= 1;
            if (x & 32u) {
                x ^= 0x25u;
            }
        }
    }
    // Adds logarithms: 4 * 8 is exp_[2 + 3] = 5. Zero has no logarithm and its log_ entry is a
    // meaningless 0, so it must be tested first.
    uint8_t Mul(uint8_t a, uint8_t b) const {
        return a == 0 || b == 0 ? 0 : exp_[log_[a] + log_[b]];
    }
    uint8_t Power(int i) const { return exp_[i % 31]; }

  private:
    std::array<uint8_t, 62> exp_{};
    std::array<uint8_t, 32> log_{};
};

// The tables are built on the first call and only read afterwards.
const Gf32& Field() {
    static const Gf32 Gf;
    return Gf;
}

using Symbols = std::array<uint8_t, FlakeNumberLength>;

// Systematic encoding with the generator (x + alpha)(x + alpha^2) = x^2 + g1 x + g0: the two
// check symbols are the remainder of data(x) * x^2 divided by it, so every word has the roots
// alpha and alpha^2 and any two words differ in at least three symbols.
void AddCheckSymbols(Symbols& word) {
    const Gf32& gf = Field();
    // Addition in this field is XOR, so g1 is 2 ^ 4 = 6 and g0 is 8. A word whose data is zero but
    // for a final 1 therefore ends in the check symbols 6 and 8.
    const uint8_t g1 = gf.Power(1) ^ gf.Power(2);
    const uint8_t g0 = gf.Power(3);
    uint8_t r1 = 0, r0 = 0;
    for (int k = 0; k < DataSymbols; ++k) {
        const uint8_t feedback = word[k] ^ r1;
        // r1 takes the old r0, so it has to be updated before r0 is overwritten.
        r1 = r0 ^ gf.Mul(feedback, g1);
        r0 = gf.Mul(feedback, g0);
    }
    word[DataSymbols] = r1;
    word[DataSymbols + 1] = r0;
}

// The word read as a polynomial, first symbol highest, at alpha^j.
uint8_t Syndrome(const Symbols& word, int j) {
    const Gf32& gf = Field();
    const uint8_t point = gf.Power(j);
    uint8_t sum = 0;
    for (const uint8_t symbol : word) {
        // Horner's rule: multiply what has been read so far by the point, then add the next symbol
        // by XOR.
        sum = gf.Mul(sum, point) ^ symbol;
    }
    return sum;
}

// Both roots are needed: two wrong symbols can cancel out at one of them, but not at both.
bool CheckHolds(const Symbols& word) {
    return Syndrome(word, 1) == 0 && Syndrome(word, 2) == 0;
}

// Bit b of the 95 data bits, 0 the lowest.
bool DataBit(uint32_t high, uint64_t state, int b) {
    return b >= 64 ? (high >> (b - 64) & 1u) != 0 : (state >> b & 1u) != 0;
}

// Cuts the 95 bits into symbols from the top down. Symbol 0 takes bits 94 to 90, which are the
// version and the two highest settings bits; symbol 6 takes bits 64 to 60 and so straddles high
// and state.
Symbols Encode(uint32_t high, uint64_t state) {
    Symbols word{};
    for (int k = 0; k < DataSymbols; ++k) {
        uint8_t value = 0;
        for (int bit = 0; bit < 5; ++bit) {
            value = static_cast<uint8_t>(value << 1 | (DataBit(high, state, 94 - 5 * k - bit)));
        }
        word[k] = value;
    }
    AddCheckSymbols(word);
    return word;
}

// Inverse of Encode for the data symbols. The check symbols are not looked at, so the caller has
// to run CheckHolds first. Both outputs are cleared because the set bits are ORed in.
void Decode(const Symbols& word, uint32_t& high, uint64_t& state) {
    high = 0;
    state = 0;
    for (int k = 0; k < DataSymbols; ++k) {
        for (int bit = 0; bit < 5; ++bit) {
            const int b = 94 - 5 * k - bit;
            const bool set = (word[k] >> (4 - bit) & 1u) != 0;
            if (!set) {
                continue;
            }
            if (b >= 64) {
                high |= 1u << (b - 64);
            } else {
                state |= uint64_t{1} << b;
            }
        }
    }
}

std::string Written(const Symbols& word) {
    std::string text;
    for (int k = 0; k < FlakeNumberLength; ++k) {
        // A dash goes before symbols 3, 6, 9 and so on up to 18, so the text neither starts nor
        // ends with one.
        if (k > 0 && k % FlakeNumberGroup == 0) {
            text += '-';
        }
        text += Alphabet[word[k]];
    }
    return text;
}

// One character of the typed text: a code point, or a byte that starts no valid UTF-8 sequence.
struct TypedChar {
    uint32_t code = 0;
    size_t length = 1;
    bool valid = true;
};

// Needs at < text.size(). On a broken sequence the result keeps length 1 and the lead byte as its
// code, with valid false.
TypedChar ReadChar(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    TypedChar c;
    c.code = lead;
    if (lead < 0x80) {
        return c;
    }
    size_t extra = 0;
    uint32_t code = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms; 0x80 to 0xBF are
    // continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        code = lead & 0x07u;
        // The lower bound after 0xF0 shuts out overlong forms, and the upper bound after 0xF4
        // stops at U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        c.valid = false;
        return c;
    }
    // at + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before anything past the end is read.
    if (at + extra >= text.size()) {
        c.valid = false;
        return c;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (next < lo || next > hi) {
            c.valid = false;
            return c;
        }
        // Each continuation byte adds six bits: E2 80 93 goes from 2 to 0x80 to 0x2013, an en
        // dash.
        code = code << 6 | (next & 0x3Fu);
    }
    c.code = code;
    c.length = extra + 1;
    return c;
}

bool IsControl(uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Blanks and dashes that people and word processors put between groups.
bool IsSeparator(uint32_t code) {
    switch (code) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '-':
    case '_':
    case 0x00A0: // no-break space
    case 0x2007: // figure space
    case 0x2009: // thin space
    case 0x202F: // narrow no-break space
    case 0x2212: // minus sign
        return true;
    default:
        return code >= 0x2010 && code <= 0x2015; // hyphens and dashes
    }
}

// The value of a number character, or -1.
int SymbolValue(uint32_t code) {
    // Folding comes first so that i, l and o reach the substitutions below as well.
    if (code >= 'a' && code <= 'z') {
        code -= 'a' - 'A';
    }
    if (code == 'I' || code == 'L') {
        return 1;
    }
    if (code == 'O') {
        return 0;
    }
    // Stops at 32 so that the terminating zero of Alphabet is not matched by a zero character in
    // the text.
    for (int v = 0; v < 32; ++v) {
        if (static_cast<uint32_t>(Alphabet[v]) == code) {
            return v;
        }
    }
    return -1;
}

std::string CodePointName(uint32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
    return buffer;
}

std::string BadCharacterName(const std::string& text, size_t at, const TypedChar& c) {
    if (!c.valid) {
        char buffer[16];
        // The byte is given in hex, since copying it raw would put broken UTF-8 into the message.
        std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(text[at]));
        return std::string("the byte ") + buffer;
    }
    if (IsControl(c.code)) {
        return "the character " + CodePointName(c.code);
    }
    // The code point is added outside ASCII, where a letter can look just like a Latin one.
    const std::string quoted = "'" + text.substr(at, c.length) + "'";
    return c.code < 0x80 ? quoted : quoted + " (" + CodePointName(c.code) + ")";
}

// The values of the number's characters, in order; throws for the faults of the text itself.
std::string ReadSymbols(const std::string& text, Symbols& word) {
    std::string values;
    size_t position = 0;
    for (size_t at = 0; at < text.size();) {
        const TypedChar c = ReadChar(text, at);
        // Counts characters rather than bytes, separators included: in "3F7-K!" the fault is at
        // position 6.
        ++position;
        const int value = c.valid ? SymbolValue(c.code) : -1;
        if (value >= 0) {
            // Stores the 5-bit value, not a printable character. A 0 becomes a zero byte, which
            // std::string still counts in size().
            values += static_cast<char>(value);
        } else if (!c.valid || !IsSeparator(c.code)) {
            throw FlakeNumberError(Kind::BadCharacter, ShownText(text, ShownLimit),
                                   BadCharacterName(text, at, c) + " at position " +
                                       std::to_string(position) + " is not used in flake numbers",
                                   static_cast<int32_t>(position));
        }
        at += c.length;
    }
    // Text made of separators alone ends up here too.
    if (values.empty()) {
        throw FlakeNumberError(Kind::Empty, ShownText(text, ShownLimit), "it is empty");
    }
    // Must come before the loop below, which reads exactly FlakeNumberLength values and fills
    // word.
    if (values.size() != static_cast<size_t>(FlakeNumberLength)) {
        throw FlakeNumberError(Kind::WrongLength, ShownText(text, ShownLimit),
                               "it has " + std::to_string(values.size()) +
                                   " characters instead of " + IntToStr(FlakeNumberLength) +
                                   " (dashes and blanks are not counted)");
    }
    std::string canonical;
    for (int k = 0; k < FlakeNumberLength; ++k) {
        word[k] = static_cast<uint8_t>(values[k]);
        canonical += Alphabet[word[k]];
    }
    return canonical;
}

// Takes the mixed-radix digits off in the reverse of the order in which PackRecipeSettings adds
// them, so the divisors must match its factors. Turn gets whatever is left, which 28 bits allow to
// reach 81; the caller has to check the range.
FlakeRecipe Unpack(uint32_t settings, uint64_t state) {
    FlakeRecipe recipe;
    recipe.State = state;
    recipe.Information = static_cast<int32_t>(settings % 3) - 1;
    settings /= 3;
    recipe.BgColor = static_cast<int32_t>(settings % 5) - 1;
    settings /= 5;
    recipe.Core = static_cast<int32_t>(settings % 10) + CoreRange.Min;
    settings /= 10;
    recipe.Comb = static_cast<int32_t>(settings % 141) + CombRange.Min;
    settings /= 141;
    recipe.Color = static_cast<int32_t>(settings % 156) + ColorRange.Min;
    settings /= 156;
    recipe.Turn = static_cast<int32_t>(settings);
    return recipe;
}

} // namespace

uint32_t PackRecipeSettings(const FlakeRecipe& recipe) {
    // An out-of-range field would wrap or carry into its neighbour's digit and yield the number of
    // another recipe.
    CheckRecipe(recipe);
    // Each step multiplies by the size of the next range and adds that field's distance from its
    // minimum. The default recipe runs through 0, 50, 7090, 70906 and 354532 to 1063597.
    uint32_t packed = static_cast<uint32_t>(recipe.Turn - TurnRange.Min);
    packed = packed * 156 + static_cast<uint32_t>(recipe.Color - ColorRange.Min);
    packed = packed * 141 + static_cast<uint32_t>(recipe.Comb - CombRange.Min);
    packed = packed * 10 + static_cast<uint32_t>(recipe.Core - CoreRange.Min);
    packed = packed * 5 + static_cast<uint32_t>(recipe.BgColor - BgColorRange.Min);
    packed = packed * 3 + static_cast<uint32_t>(recipe.Information - InformationRange.Min);
    return packed;
}

std::string FormatFlakeNumberBits(uint32_t high, uint64_t state) {
    // Bit 31 has no place among the 95 data bits and is dropped.
    return Written(Encode(high & 0x7FFFFFFFu, state));
}

std::string FormatFlakeNumber(const FlakeRecipe& recipe) {
    return FormatFlakeNumberBits(FormatVersion << SettingsBits | PackRecipeSettings(recipe),
                                 recipe.State);
}

std::string NormalizeFlakeNumber(const std::string& text) {
    Symbols word{};
    return ReadSymbols(text, word);
}

FlakeRecipe ParseFlakeNumber(const std::string& text) {
    Symbols word{};
    ReadSymbols(text, word);
    // Checked before decoding, so that a typing slip is not reported as a later version or a
    // setting out of range.
    if (!CheckHolds(word)) {
        throw FlakeNumberError(Kind::Mistyped, ShownText(text, ShownLimit),
                               "a character is mistyped or two neighbouring characters are "
                               "swapped");
    }
    uint32_t high = 0;
    uint64_t state = 0;
    Decode(word, high, state);
    if (high >> SettingsBits != FormatVersion) {
        throw FlakeNumberError(Kind::LaterVersion, ShownText(text, ShownLimit),
                               "it was made by a later version of Vrin");
    }
    const FlakeRecipe recipe = Unpack(high & SettingsMask, state);
    try {
        // Only Turn can fail here, since the remainders in Unpack keep the other settings in
        // range. The error is thrown anew to carry the text as typed.
        CheckRecipe(recipe);
    } catch (const FlakeNumberError& error) {
        throw FlakeNumberError(error.GetKind(), ShownText(text, ShownLimit), error.what());
    }
    return recipe;
}

} // namespace vrin
