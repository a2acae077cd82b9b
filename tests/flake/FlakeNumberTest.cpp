// SPDX-License-Identifier: MIT
// Flake numbers: recipes come back from their numbers, the written form of known data, every
// single mistyped character and every swap of neighbours refused, the message of every kind of
// bad number, and the forms of one number a person may type.
#include <gtest/gtest.h>

#include "Recipes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "flake/FlakeNumber.h"

namespace vrin {
namespace {

// Checks that a recipe survives being written as a flake number and read back, and that damaged or
// unreadable text is refused with the right kind and message. FormatFlakeNumber makes the text and
// ParseFlakeNumber reads it, so tests compare both ends or catch the FlakeNumberError between
// them. FormatFlakeNumberBits takes raw data instead of a recipe, which gives numbers with a good
// check around settings that no recipe can hold. Each parameterized suite runs over one table of
// rows. The alphabet has 32 symbols, five bits each, and leaves out I, L, O and U.
constexpr char Alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

FlakeRecipe recipe(uint64_t state, int32_t turn, int32_t color, int32_t comb, int32_t core,
                   int32_t bg, int32_t info) {
    return test::MakeRecipe(state, turn, color, comb, core, bg, info);
}

std::string withoutDashes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text;
}

struct RecipeCase {
    const char* name;
    FlakeRecipe recipe;
};

// Other tests pick rows by index: 0 has every field at its lowest, 1 has every field at its
// highest, 2 has state 1, and 8 is the typical recipe with all settings well inside their ranges.
// A row inserted before these shifts them, so new rows belong at the end.
const RecipeCase Recipes[] = {
    {"AllLowest", recipe(0, 0, 100, 60, 1, -1, -1)},
    {"AllHighest", recipe(~uint64_t{0}, 59, 255, 200, 10, 3, 1)},
    {"StateOne", recipe(1, 0, 150, 100, 7, 1, 0)},
    {"TopBitOfState", recipe(uint64_t{1} << 63, 0, 150, 100, 7, 1, 0)},
    {"StateAllButLowest", recipe(~uint64_t{1}, 0, 255, 60, 10, -1, 1)},
    {"Defaults", recipe(0x0123456789ABCDEFull, 0, 150, 100, 7, 1, 0)},
    {"HighTurnLowRest", recipe(42, 59, 100, 60, 1, -1, -1)},
    {"LowTurnHighRest", recipe(42, 0, 255, 200, 10, 3, 1)},
    {"Typical", recipe(0xDEADBEEFCAFEF00Dull, 30, 175, 130, 4, 2, 0)},
};

// The name becomes the last part of the test's name, so it must be unique in its table and hold
// only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<RecipeCase>& info) {
    return info.param.name;
}

class FlakeNumberRoundTrip : public ::testing::TestWithParam<RecipeCase> {};

TEST_P(FlakeNumberRoundTrip, TheNumberReadsBackAsTheRecipe) {
    const FlakeRecipe& r = GetParam().recipe;
    const std::string number = FormatFlakeNumber(r);
    // Seven groups of three characters of the alphabet, joined by dashes.
    ASSERT_EQ(number.size(), 27u) << number;
    for (size_t k = 0; k < number.size(); ++k) {
        // With three characters and a dash per group, the dashes fall on indices 3, 7, 11, 15, 19
        // and 23: 21 characters and 6 dashes make the 27.
        if (k % 4 == 3) {
            EXPECT_EQ(number[k], '-') << number;
        } else {
            EXPECT_NE(std::strchr(Alphabet, number[k]), nullptr) << number;
        }
    }
    EXPECT_EQ(ParseFlakeNumber(number), r) << number;
    EXPECT_EQ(NormalizeFlakeNumber(number), withoutDashes(number));
}

INSTANTIATE_TEST_SUITE_P(Recipes, FlakeNumberRoundTrip, ::testing::ValuesIn(Recipes), caseName);

TEST(FlakeNumberTest, KnownDataGivesKnownNumbers) {
    // No data bit set: every symbol 0, and so is the check.
    EXPECT_EQ(FormatFlakeNumber(Recipes[0].recipe), "000-000-000-000-000-000-000");
    // Only the lowest data bit: the check symbols are x^2 mod (x^2 + 6x + 8) = 6x + 8 in GF(32).
    EXPECT_EQ(FormatFlakeNumberBits(0, 1), "000-000-000-000-000-000-168");
    // The settings sit above the state, Turn as the highest digit of their packing.
    FlakeRecipe turnOne = Recipes[0].recipe;
    turnOne.Turn = 1;
    // One step of Turn is worth the count of all combinations below it: 156 colors (100..255), 141
    // combs (60..200), 10 cores, 5 backgrounds (-1..3) and 3 information values (-1..1), together
    // 3299400.
    EXPECT_EQ(PackRecipeSettings(turnOne), 156u * 141 * 10 * 5 * 3);
    // The highest recipe packs to one less than the count of all combinations, 60 * 3299400 - 1 =
    // 197963999, which fits in 28 bits.
    EXPECT_EQ(PackRecipeSettings(Recipes[1].recipe), 60u * 156 * 141 * 10 * 5 * 3 - 1);
    EXPECT_EQ(FormatFlakeNumber(turnOne), FormatFlakeNumberBits(PackRecipeSettings(turnOne), 0));
}

// Settings that no number holds are refused when a number is made, naming the first of them.
struct RangeCase {
    const char* name;
    // Puts one or more settings of an otherwise valid recipe out of range.
    std::function<void(FlakeRecipe&)> change;
    const char* message;
};

class FlakeNumberRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FlakeNumberRange, ASettingOutsideTheRangesIsRefused) {
    // The typical recipe is valid as it stands, so the refusal can only come from what the row
    // changes.
    FlakeRecipe r = Recipes[8].recipe;
    GetParam().change(r);
    try {
        FormatFlakeNumber(r);
        // FAIL records the failure and returns from the test instead of throwing, so the handler
        // below does not see it.
        FAIL() << "no failure";
    } catch (const FlakeNumberError& error) {
        EXPECT_EQ(error.GetKind(), FlakeNumberError::Kind::OutOfRange);
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// The rows go just past a limit (60 for Turn, 201 for Comb) or well past it (300 for Color). The
// last row breaks two settings and expects only Comb in the message, so Comb has to be checked
// before Information.
const RangeCase Ranges[] = {
    {"TurnSixty", [](FlakeRecipe& r) { r.Turn = 60; }, "Turn 60 is outside 0..59"},
    {"TurnNegative", [](FlakeRecipe& r) { r.Turn = -1; }, "Turn -1 is outside 0..59"},
    {"ColorLow", [](FlakeRecipe& r) { r.Color = 99; }, "Color 99 is outside 100..255"},
    {"ColorHigh", [](FlakeRecipe& r) { r.Color = 300; }, "Color 300 is outside 100..255"},
    {"CombLow", [](FlakeRecipe& r) { r.Comb = 5; }, "Comb 5 is outside 60..200"},
    {"CombHigh", [](FlakeRecipe& r) { r.Comb = 201; }, "Comb 201 is outside 60..200"},
    {"CoreZero", [](FlakeRecipe& r) { r.Core = 0; }, "Core 0 is outside 1..10"},
    {"CoreEleven", [](FlakeRecipe& r) { r.Core = 11; }, "Core 11 is outside 1..10"},
    {"BgColor", [](FlakeRecipe& r) { r.BgColor = 4; }, "BG Color 4 is outside -1..3"},
    {"Information", [](FlakeRecipe& r) { r.Information = -2; }, "Information -2 is outside -1..1"},
    {"FirstNamed",
     [](FlakeRecipe& r) {
         r.Comb = 300;
         r.Information = 5;
     },
     "Comb 300 is outside 60..200"},
};

INSTANTIATE_TEST_SUITE_P(Fields, FlakeNumberRange, ::testing::ValuesIn(Ranges),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives the kind of failure for a text that must be refused. An accepted text is recorded as a
// failure with ADD_FAILURE, because FAIL cannot be used in a function that returns a value. Empty
// is then returned only to have a result; callers that expect Mistyped fail on it as well.
FlakeNumberError::Kind failureKind(const std::string& text) {
    try {
        ParseFlakeNumber(text);
    } catch (const FlakeNumberError& error) {
        return error.GetKind();
    }
    ADD_FAILURE() << "accepted: " << text;
    return FlakeNumberError::Kind::Empty;
}

// The changed texts keep their length and use only the alphabet, so neither WrongLength nor
// BadCharacter can hide a missed typo. Some of them also hold settings out of range, yet Mistyped
// is expected for all, so the parser must test the check characters before it judges the data.
TEST_P(FlakeNumberRoundTrip, EveryMistypedCharacterAndEverySwapOfNeighboursIsRefused) {
    const std::string number = withoutDashes(FormatFlakeNumber(GetParam().recipe));
    ASSERT_EQ(number.size(), static_cast<size_t>(FlakeNumberLength));
    for (size_t k = 0; k < number.size(); ++k) {
        for (const char* c = Alphabet; *c != '\0'; ++c) {
            // Putting the same character back leaves a valid number, which would be accepted. That
            // leaves 31 wrong characters at each of 21 positions, 651 typos per recipe.
            if (*c == number[k]) {
                continue;
            }
            std::string typo = number;
            typo[k] = *c;
            ASSERT_EQ(failureKind(typo), FlakeNumberError::Kind::Mistyped) << typo;
        }
    }
    for (size_t k = 0; k + 1 < number.size(); ++k) {
        // For the all-zero number this skips every pair, so swaps are really tested by the other
        // recipes.
        if (number[k] == number[k + 1]) {
            continue; // the same text: no typo
        }
        std::string swapped = number;
        std::swap(swapped[k], swapped[k + 1]);
        ASSERT_EQ(failureKind(swapped), FlakeNumberError::Kind::Mistyped) << swapped;
    }
}

// The two check characters catch more than the typos above: any two characters mistyped.
TEST(FlakeNumberTest, AnyTwoMistypedCharactersAreRefused) {
    {
        // One recipe is enough work here: 210 pairs of positions times 31 * 31 wrong characters
        // make 201810 parses.
        const std::string number = withoutDashes(FormatFlakeNumber(Recipes[8].recipe));
        for (size_t j = 0; j < number.size(); ++j) {
            for (size_t k = j + 1; k < number.size(); ++k) {
                for (const char* a = Alphabet; *a != '\0'; ++a) {
                    for (const char* b = Alphabet; *b != '\0'; ++b) {
                        // Both characters must differ from the number; with only one changed it
                        // would be a single typo, which the test above covers.
                        if (*a == number[j] || *b == number[k]) {
                            continue;
                        }
                        std::string typo = number;
                        typo[j] = *a;
                        typo[k] = *b;
                        ASSERT_EQ(failureKind(typo), FlakeNumberError::Kind::Mistyped) << typo;
                    }
                }
            }
        }
    }
}

// Numbers with a good check but data that this program does not read.
const std::string LaterVersion = FormatFlakeNumberBits(1u << 28, 0);
// Turn is the highest digit of the packing, so 61 * 3299400 = 201263400 reads as Turn 61 with all
// other settings at their lowest. This is still below 2^28 = 268435456, so it is a range failure
// and not a later version.
const std::string TurnSixtyOne = FormatFlakeNumberBits(61u * 156 * 141 * 10 * 5 * 3, 77);
// All 28 settings bits set give 268435455, and dividing by 3299400 leaves 81 whole, hence Turn 81
// in the expected message. One more would set bit 28, which is the LaterVersion case.
const std::string HighestSettingsBits = FormatFlakeNumberBits((1u << 28) - 1, 0);

struct ParseErrorCase {
    const char* name;
    std::string input;
    FlakeNumberError::Kind kind;
    std::string message;
};

class FlakeNumberParseError : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(FlakeNumberParseError, TheMessageSaysWhatIsWrong) {
    const ParseErrorCase& c = GetParam();
    try {
        ParseFlakeNumber(c.input);
        FAIL() << "accepted";
    } catch (const FlakeNumberError& error) {
        EXPECT_EQ(error.GetKind(), c.kind);
        // One side is a std::string, so this compares the text; the range test above has two C
        // strings and needs EXPECT_STREQ for that.
        EXPECT_EQ(error.what(), c.message);
    }
}

using Kind = FlakeNumberError::Kind;
// Starts with the quote that closes the shown input, so each row writes only the opening quote.
// This and the strings above must stay before the table, since objects in one file are initialized
// in the order they are defined.
const std::string Not = "' is not a valid flake number: ";
const std::string Length = " characters instead of 21 (dashes and blanks are not counted)";

// Positions count from 1, include dashes, and count characters rather than bytes: the U in
// 000-000-U00 is at 9. A bad character is reported before a wrong length, as the two-character 0u
// shows. Tabs, control characters and broken bytes are shown as escapes, and a text of 50 is cut
// to 37 characters plus three dots. The BrokenByte literal is split because a hex escape would
// otherwise take the following 0 as another digit.
const ParseErrorCase ParseErrors[] = {
    {"Empty", "", Kind::Empty, "'" + Not + "it is empty"},
    {"OnlySeparators", " - \t-", Kind::Empty, "' - \\x09-" + Not + "it is empty"},
    {"LetterU", "000-000-U00-000-000-000-000", Kind::BadCharacter,
     "'000-000-U00-000-000-000-000" + Not + "'U' at position 9 is not used in flake numbers"},
    {"LowerCaseU", "0u", Kind::BadCharacter,
     "'0u" + Not + "'u' at position 2 is not used in flake numbers"},
    {"Dot", "000.000", Kind::BadCharacter,
     "'000.000" + Not + "'.' at position 4 is not used in flake numbers"},
    {"ControlCharacter", "000\a000", Kind::BadCharacter,
     "'000\\x07000" + Not + "the character U+0007 at position 4 is not used in flake numbers"},
    {"NonAsciiLetter", "00\xC3\xA9", Kind::BadCharacter,
     "'00\xC3\xA9" + Not + "'\xC3\xA9' (U+00E9) at position 3 is not used in flake numbers"},
    {"BrokenByte",
     "0\xFF"
     "0",
     Kind::BadCharacter,
     "'0\\xFF0" + Not + "the byte 0xFF at position 2 is not used in flake numbers"},
    {"CutSequence", "00\xC3", Kind::BadCharacter,
     "'00\\xC3" + Not + "the byte 0xC3 at position 3 is not used in flake numbers"},
    {"PositionsCountCharacters", "\xC3\xA9", Kind::BadCharacter,
     "'\xC3\xA9" + Not + "'\xC3\xA9' (U+00E9) at position 1 is not used in flake numbers"},
    {"TooShort", "000-000-000-000-000-000-00", Kind::WrongLength,
     "'000-000-000-000-000-000-00" + Not + "it has 20" + Length},
    {"TooLong", "000-000-000-000-000-000-0000", Kind::WrongLength,
     "'000-000-000-000-000-000-0000" + Not + "it has 22" + Length},
    {"LongTextCutInTheMessage", std::string(50, '0'), Kind::WrongLength,
     "'" + std::string(37, '0') + "..." + Not + "it has 50" + Length},
    {"Mistyped", "000-000-000-000-000-000-001", Kind::Mistyped,
     "'000-000-000-000-000-000-001" + Not +
         "a character is mistyped or two neighbouring characters are swapped"},
    {"LaterVersion", LaterVersion, Kind::LaterVersion,
     "'" + LaterVersion + Not + "it was made by a later version of Vrin"},
    {"TurnSixtyOne", TurnSixtyOne, Kind::OutOfRange,
     "'" + TurnSixtyOne + Not + "Turn 61 is outside 0..59"},
    {"HighestSettingsBits", HighestSettingsBits, Kind::OutOfRange,
     "'" + HighestSettingsBits + Not + "Turn 81 is outside 0..59"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, FlakeNumberParseError, ::testing::ValuesIn(ParseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways a person may type a number: each must read as the number itself.
struct TypedFormCase {
    const char* name;
    // Takes the number as written, with dashes, and gives it as a person might type it.
    std::function<std::string(const std::string&)> form;
};

// Builds a new string because the replacement may be longer than one char: an en dash is three
// bytes in UTF-8 and a no-break space two.
std::string replaceAll(std::string text, char from, const std::string& to) {
    std::string result;
    for (const char c : text) {
        result += c == from ? to : std::string(1, c);
    }
    return result;
}

const TypedFormCase TypedForms[] = {
    {"LowerCase",
     [](const std::string& n) {
         std::string s = n;
         for (char& c : s) {
             // tolower is undefined for negative values other than EOF, and char may be signed,
             // hence the cast to unsigned char.
             c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         }
         return s;
     }},
    {"NoDashes", withoutDashes},
    {"BlanksForDashes", [](const std::string& n) { return replaceAll(n, '-', " "); }},
    {"OtherGroupsAndOuterBlanks",
     [](const std::string& n) {
         const std::string s = withoutDashes(n);
         // Regroups the 21 characters as three sevens, so separators must be ignored wherever they
         // stand, an underscore and a closing line break included.
         return "  " + s.substr(0, 7) + " - " + s.substr(7, 7) + "_" + s.substr(14) + "\r\n";
     }},
    {"TabsAndNewLines", [](const std::string& n) { return replaceAll(n, '-', "\t\n"); }},
    {"EnDashes", [](const std::string& n) { return replaceAll(n, '-', "\xE2\x80\x93"); }},
    {"NoBreakSpaces", [](const std::string& n) { return replaceAll(n, '-', "\xC2\xA0"); }},
    {"CapitalIAndOForOneAndZero",
     [](const std::string& n) { return replaceAll(replaceAll(n, '1', "I"), '0', "O"); }},
    {"SmallLAndOForOneAndZero",
     [](const std::string& n) { return replaceAll(replaceAll(n, '1', "l"), '0', "o"); }},
    {"CapitalLForOne", [](const std::string& n) { return replaceAll(n, '1', "L"); }},
};

class FlakeNumberTypedForm : public ::testing::TestWithParam<TypedFormCase> {};

TEST_P(FlakeNumberTypedForm, ReadsAsTheWrittenNumber) {
    // Both numbers hold 0 and 1 and letters, so that every form changes them.
    for (const FlakeRecipe& r : {Recipes[2].recipe, Recipes[8].recipe}) {
        const std::string number = FormatFlakeNumber(r);
        const std::string typed = GetParam().form(number);
        // A form that left the text as it was would prove nothing, so this stops the test if the
        // chosen number lacks the characters to replace.
        ASSERT_NE(typed, number);
        EXPECT_EQ(ParseFlakeNumber(typed), r) << typed;
        EXPECT_EQ(NormalizeFlakeNumber(typed), withoutDashes(number)) << typed;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FlakeNumberTypedForm, ::testing::ValuesIn(TypedForms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
