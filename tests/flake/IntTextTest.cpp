// SPDX-License-Identifier: MIT
// The integer text rule: what StrToInt accepts and gives, and what it refuses with a message
// that names the text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/Errors.h"
#include "base/ShownText.h"
#include "flake/IntText.h"

namespace vrin {
namespace {

// Checks the conversion between text and 32-bit integers in both directions. Each row runs through
// both readers: TryStrToInt must give the value or nothing, and StrToInt must give the same value
// or throw a ConversionError that carries the text. A row without a value therefore states a
// refusal, while a value of 0 is an ordinary success. IntToStr is tested apart, up to both ends of
// the range.
struct TextCase {
    const char* name;
    std::string text;
    std::optional<int32_t> value; // nothing: a conversion failure
};

class StrToIntTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StrToIntTest, ConvertsOrFailsNamingTheText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.value);
    // Asks whether a value is present, not whether it is nonzero, so the Zero rows take this
    // branch.
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        try {
            StrToInt(c.text);
            FAIL() << "no failure for '" << c.text << "'";
        } catch (const ConversionError& e) {
            // Text() gives the input unchanged, with a tab still a tab, while the message holds
            // the escaped form.
            EXPECT_EQ(e.Text(), c.text);
            // The message quotes the text as messages show outside text (a tab as \x09).
            EXPECT_NE(std::string(e.what()).find("'" + ShownText(c.text) + "'"), std::string::npos)
                << e.what();
        }
    }
}

// Only blanks may lead, and a sign must touch its digits and cannot stand before a hexadecimal
// prefix. Hexadecimal is read as a 32-bit pattern, so $80000000 is the smallest integer although
// decimal 2147483648 is refused. The limit is on the value and not on the digits: $000000001 has
// nine and passes, $100000000 has nine and fails.
const TextCase Texts[] = {
    // Decimal, with leading blanks and a sign.
    {"Plain", "42", 42},
    {"LeadingBlank", " 42", 42},
    {"ManyLeadingBlanks", "     42", 42},
    {"Plus", "+7", 7},
    {"Minus", "-7", -7},
    {"LeadingZeros", "007", 7},
    {"Zero", "0", 0},
    {"MinusZero", "-0", 0},
    {"Largest", "2147483647", 2147483647},
    {"Smallest", "-2147483648", INT32_MIN},
    {"LargestWithZeros", "0002147483647", 2147483647},
    {"BeyondLargest", "2147483648", std::nullopt},
    {"BeyondSmallest", "-2147483649", std::nullopt},
    {"FarBeyond", "99999999999999999999", std::nullopt},
    // Hexadecimal: every prefix, both cases, 32-bit patterns.
    {"Dollar", "$1F", 31},
    {"LowerX", "x1F", 31},
    {"UpperX", "X1f", 31},
    {"ZeroLowerX", "0x1F", 31},
    {"ZeroUpperX", "0X1f", 31},
    {"HexWithBlank", "  $ff", 255},
    {"AllOnes", "$FFFFFFFF", -1},
    {"HighBit", "$80000000", INT32_MIN},
    {"HexLeadingZeros", "$000000001", 1},
    {"HexTooWide", "$100000000", std::nullopt},
    {"DollarAlone", "$", std::nullopt},
    {"XAlone", "x", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"SignBeforeDollar", "-$10", std::nullopt},
    {"PlusBeforeZeroX", "+0x1", std::nullopt},
    {"NotHexDigit", "$1G", std::nullopt},
    {"DoublePrefix", "0x$1", std::nullopt},
    // Everything else fails.
    {"Empty", "", std::nullopt},
    {"BlanksAlone", "   ", std::nullopt},
    {"MinusAlone", "-", std::nullopt},
    {"PlusAlone", "+", std::nullopt},
    {"BlankAfterSign", "- 5", std::nullopt},
    {"TrailingBlank", "42 ", std::nullopt},
    {"TrailingLetter", "42a", std::nullopt},
    {"LeadingTab", "\t42", std::nullopt},
    {"TabAfterBlank", " \t42", std::nullopt},
    {"DoubleSign", "--5", std::nullopt},
    {"Decimal", "1.5", std::nullopt},
    {"InnerBlank", "4 2", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, StrToIntTest, ::testing::ValuesIn(Texts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntToStrTest, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(153), "153");
    // The smallest value has no positive counterpart in 32 bits, so writing it by negating first
    // would overflow.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToStr(INT32_MAX), "2147483647");
}

} // namespace
} // namespace vrin
