// SPDX-License-Identifier: MIT
// Outside text as a message shows it: which bytes are escaped, which pass, where a long text is
// cut. The callers' whole messages are tested with their callers (the settings file, vrin-render).
#include <gtest/gtest.h>

#include <string>

#include "base/ShownText.h"

namespace vrin {
namespace {

// Runs ShownText over a table of outside texts and compares each result with the exact bytes a
// message should carry. One parameterized test hands a row's text and limit on and checks the
// returned string. The rows cover control characters, invisible and malformed UTF-8, text that
// passes unchanged, and the cut at a limit.
struct ShownRow {
    const char* name;
    // A std::string, because a text may hold a zero byte: row Nul gives the length 3, without
    // which the text would end after "1".
    std::string text;
    // Counted in characters before escaping, 0 for no limit. At 6, seven characters become the
    // first three and "...", while exactly six pass whole.
    size_t limit;
    std::string shown;
};

// googletest finds this through the row's namespace, so a failure shows the row's name.
void PrintTo(const ShownRow& row, std::ostream* out) {
    *out << row.name;
}

class ShownTextTable : public ::testing::TestWithParam<ShownRow> {};

TEST_P(ShownTextTable, EscapesWhatWouldNotShow) {
    const ShownRow& row = GetParam();
    EXPECT_EQ(ShownText(row.text, row.limit), row.shown);
}

// An escaped character counts once however many bytes it has: three controls, one three-byte
// character and two digits make 6 and stay whole. Some literals are split after a hex escape
// because a following "b" or digit would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShownTextTable,
    ::testing::Values(ShownRow{"Plain", "VrinF.ini", 0, "VrinF.ini"},
                      ShownRow{"Nul", std::string("1\0005", 3), 0, "1\\x005"},
                      ShownRow{"EveryC0AndDelete", "\x01\x09\x0A\x0D\x1B\x1F\x7F", 0,
                               "\\x01\\x09\\x0A\\x0D\\x1B\\x1F\\x7F"},
                      ShownRow{"C1Control",
                               "a\xC2\x9B"
                               "b",
                               0, "a\\xC2\\x9Bb"},
                      ShownRow{"RightToLeftOverrideAndByteOrderMark",
                               "\xE2\x80\xAE"
                               "ab\xEF\xBB\xBF",
                               0, "\\xE2\\x80\\xAEab\\xEF\\xBB\\xBF"},
                      ShownRow{"PrintableBeyondAsciiPasses", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                               0, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                      ShownRow{"NoBreakSpacePasses",
                               "1\xC2\xA0"
                               "2",
                               0,
                               "1\xC2\xA0"
                               "2"},
                      ShownRow{"BackslashPasses", "C:\\x00", 0, "C:\\x00"},
                      ShownRow{"StrayContinuationByte", "\x80", 0, "\\x80"},
                      ShownRow{"OverlongForm", "\xC0\xAF", 0, "\\xC0\\xAF"},
                      ShownRow{"Surrogate", "\xED\xA0\x80", 0, "\\xED\\xA0\\x80"},
                      ShownRow{"BeyondUnicode", "\xF4\x90\x80\x80", 0, "\\xF4\\x90\\x80\\x80"},
                      ShownRow{"CutSequenceAtTheEnd", "ab\xE2\x82", 0, "ab\\xE2\\x82"},
                      ShownRow{"AtTheLimitWhole", "123456", 6, "123456"},
                      ShownRow{"OverTheLimitCut", "1234567", 6, "123..."},
                      ShownRow{"EscapedCharactersCountOnce",
                               "\x01\x02\x03\xE2\x80\x8B"
                               "56",
                               6, "\\x01\\x02\\x03\\xE2\\x80\\x8B56"},
                      ShownRow{"CutAfterAnEscapedCharacter", "\x01\x02\x03\x04\x05\x06\x07", 6,
                               "\\x01\\x02\\x03..."},
                      ShownRow{"NoLimitNoCut", std::string(500, 'a'), 0, std::string(500, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
