// SPDX-License-Identifier: MIT
// vrin-render's command line as a table: each good form and what it sets, each bad form and
// its one-line message naming the option or the value.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Version.h"
#include "flake/FlakeNumber.h"
#include "render/RenderOptions.h"

namespace vrin::render {
namespace {

// The options a run sets, as one comparable line.
std::string Summary(const RenderOptions& o) {
    // The parts come out in this fixed order, whatever the order on the command line, so a row's
    // expected text has to follow this function: --settings VrinF.ini before --bg blue still gives
    // "bg=2 settings=VrinF.ini 640x480".
    std::ostringstream out;
    // A setting is written when the optional holds a value, zero included, so --turn=0 shows as
    // "turn=0" and stays distinct from a turn that was not given.
    auto opt = [&](const char* name, const std::optional<int32_t>& v) {
        if (v) {
            out << name << "=" << *v << " ";
        }
    };
    opt("turn", o.turn);
    opt("color", o.color);
    opt("comb", o.comb);
    opt("core", o.core);
    // Names have become numbers by now: the rows expect white, sky-blue, blue and black as 0 to 3,
    // and --info on as 0 and off as 1.
    opt("bg", o.bgColor);
    opt("info", o.information);
    opt("count", o.count);
    opt("jobs", o.jobs);
    if (o.seed) {
        out << "seed=" << *o.seed << " ";
    }
    if (o.settingsFile) {
        out << "settings=" << *o.settingsFile << " ";
    }
    // Numbers gather in the order given. They are compared in the form FormatFlakeNumber gives, so
    // one typed with spaces and small letters is expected back in capitals with hyphens.
    for (const FlakeRecipe& r : o.numbers) {
        out << "number=" << FormatFlakeNumber(r) << " ";
    }
    out << o.width << "x" << o.height << " ";
    if (o.format) {
        out << "format=" << ui::SaveFormatExtension(*o.format) << " ";
    }
    if (!o.output.empty()) {
        out << "o=" << o.output << " ";
    }
    out << (o.transparent ? "transparent " : "") << (o.list ? "list " : "")
        << (o.force ? "force " : "") << (o.help ? "help " : "") << (o.version ? "version " : "");
    std::string s = out.str();
    // The last part leaves a space behind it; it comes off here so that the rows can be written
    // without it.
    if (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
    return s;
}

// Made by the formatter rather than typed in, so the text has the form the parser reads. It is the
// same at each call, which lets the row Numbers use it both as argument and as expected result.
std::string Number() {
    FlakeRecipe recipe;
    recipe.State = 99;
    recipe.Core = 3;
    return FormatFlakeNumber(recipe);
}

struct GoodRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string summary;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's own namespace;
// a failing parameter is then printed by name and not as raw bytes.
void PrintTo(const GoodRow& row, std::ostream* out) {
    *out << row.name;
}

class GoodFormTest : public ::testing::TestWithParam<GoodRow> {};

// The whole line is compared, so a row also fails when an option sets something it should not, not
// just when a value is missing. A UsageError from a good form is not caught here and fails the
// test too.
TEST_P(GoodFormTest, SetsWhatItSays) {
    EXPECT_EQ(Summary(ParseRenderOptions(GetParam().arguments)), GetParam().summary);
}

// The row's name becomes part of the test's name, so it must be unique here and hold nothing but
// letters, digits or underscores. The rows fix these rules: a repeated --jobs keeps the last value
// (3, then 1024), while --number adds up; a short option takes its value attached or apart (-c5,
// -s 16x16); flags share one dash (-tl); 18446744073709551615, the largest unsigned 64-bit value,
// is a good seed.
INSTANTIATE_TEST_SUITE_P(
    Rows, GoodFormTest,
    ::testing::Values(
        GoodRow{"Nothing", {}, "640x480"},
        GoodRow{"SettingsSeparateValues",
                {"--turn", "30", "--color", "200", "--comb", "150", "--core", "5", "--bg", "black",
                 "--info", "off"},
                "turn=30 color=200 comb=150 core=5 bg=3 info=1 640x480"},
        GoodRow{"SettingsAfterEquals",
                {"--turn=0", "--color=100", "--comb=200", "--core=1", "--bg=sky-blue", "--info=on"},
                "turn=0 color=100 comb=200 core=1 bg=1 info=0 640x480"},
        GoodRow{"Bounds",
                {"--turn=59", "--color=255", "--comb=60", "--bg=white"},
                "turn=59 color=255 comb=60 bg=0 640x480"},
        GoodRow{"SettingsFile",
                {"--settings", "VrinF.ini", "--bg", "blue"},
                "bg=2 settings=VrinF.ini 640x480"},
        GoodRow{"Series",
                {"--count", "20", "--seed", "18446744073709551615"},
                "count=20 seed=18446744073709551615 640x480"},
        GoodRow{"ShortSeries", {"-c5", "-s", "16x16", "-f", "svg"}, "count=5 16x16 format=svg"},
        GoodRow{"Jobs", {"--jobs", "3", "-j1024"}, "jobs=1024 640x480"},
        GoodRow{"Numbers",
                {"--number", Number(), "-n", Number()},
                "number=" + Number() + " number=" + Number() + " 640x480"},
        GoodRow{"NumberAsTyped",
                {"--number=" + std::string("00g 79r g00 000 00k 9p7 3vz")},
                "number=00G-79R-G00-000-00K-9P7-3VZ 640x480"},
        GoodRow{"Files",
                {"--size=1600x1200", "--format=PDF", "-o", "cards/{n}-{number}.pdf"},
                "1600x1200 format=pdf o=cards/{n}-{number}.pdf"},
        GoodRow{"BundledFlags",
                {"-tl", "--force", "-oflake.png"},
                "640x480 o=flake.png transparent list force"},
        GoodRow{"StandardOutput", {"-o", "-", "--format", "svg"}, "640x480 format=svg o=-"},
        GoodRow{"Help", {"--help"}, "640x480 help"}, GoodRow{"Version", {"-V"}, "640x480 version"},
        GoodRow{"EndOfOptions", {"--list", "--"}, "640x480 list"}),
    [](const auto& info) { return std::string(info.param.name); });

// message is the complete text of the error, compared character by character, so new wording in
// the parser needs the same change here.
struct BadRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const BadRow& row, std::ostream* out) {
    *out << row.name;
}

class BadFormTest : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadFormTest, IsAUsageErrorNamingTheOptionOrValue) {
    try {
        // The result is dropped because returning at all is the failure; an exception of a type
        // other than UsageError passes the handler and fails the test as well.
        ParseRenderOptions(GetParam().arguments);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << "one line";
    }
}

// A number outside its range stands bare in the message (--turn 60), while a value that does not
// read as one is quoted ('0x96'). The option is named as typed, -c or --jobs, and of the bundle
// -tq just the letter q. The count 18446744073709551617 is 2^64 + 1 and would wrap to 1, a valid
// count; the seed 18446744073709551616 would wrap to 0. Both must be stopped before they overflow.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadFormTest,
    ::testing::Values(
        BadRow{"UnknownLong", {"--colour=100"}, "unknown option '--colour'"},
        BadRow{"UnknownShort", {"-x"}, "unknown option '-x'"},
        BadRow{"UnknownInBundle", {"-tq"}, "unknown option '-q'"},
        BadRow{"Operand", {"flake.png"}, "unexpected argument 'flake.png'"},
        BadRow{"OperandAfterEnd", {"--", "-o"}, "unexpected argument '-o'"},
        BadRow{"MissingValue", {"--turn"}, "option '--turn' needs a value"},
        BadRow{"MissingShortValue", {"-o"}, "option '-o' needs a value"},
        BadRow{"ValueForFlag", {"--force=yes"}, "option '--force' takes no value"},
        BadRow{"TurnTooLarge", {"--turn", "60"}, "--turn 60 is outside 0..59"},
        BadRow{"TurnNegative", {"--turn=-1"}, "--turn -1 is outside 0..59"},
        BadRow{"ColorTooSmall", {"--color", "99"}, "--color 99 is outside 100..255"},
        BadRow{"CombTooLarge", {"--comb=201"}, "--comb 201 is outside 60..200"},
        BadRow{"CoreZero", {"--core=0"}, "--core 0 is outside 1..10"},
        BadRow{"NotANumber", {"--color", "0x96"}, "--color '0x96' is not a whole number"},
        BadRow{"Blank", {"--comb= 100"}, "--comb ' 100' is not a whole number"},
        BadRow{"Huge", {"--turn=99999999999"}, "--turn '99999999999' is not a whole number"},
        // Beyond 64 bits: refused without overflowing on the way.
        BadRow{"Huge64",
               {"--turn", "9999999999999999999"},
               "--turn '9999999999999999999' is not a whole number"},
        BadRow{"HugeNegative64",
               {"--turn", "-99999999999999999999"},
               "--turn '-99999999999999999999' is not a whole number"},
        BadRow{"HugeCount",
               {"--count", "18446744073709551617"},
               "--count '18446744073709551617' is not a whole number"},
        BadRow{"BadBackground",
               {"--bg", "Sky Blue"},
               "--bg 'Sky Blue' is not one of white, sky-blue, blue or black"},
        BadRow{"BadInfo", {"--info=yes"}, "--info 'yes' is not one of on or off"},
        BadRow{"CountZero", {"-c", "0"}, "-c 0 is outside 1..1000000"},
        BadRow{"SeedNegative",
               {"--seed=-1"},
               "--seed '-1' is not a number from 0 to 18446744073709551615"},
        BadRow{"SeedTooLarge",
               {"--seed=18446744073709551616"},
               "--seed '18446744073709551616' is not a number from 0 to 18446744073709551615"},
        BadRow{"SizeWithoutX",
               {"--size=640"},
               "--size '640' is not WIDTHxHEIGHT with each side 16 to 1048576"},
        BadRow{"SizeTooSmall",
               {"-s", "15x480"},
               "--size '15x480' is not WIDTHxHEIGHT with each side 16 to 1048576"},
        BadRow{"NoJobs", {"-j", "0"}, "-j 0 is outside 1..1024"},
        BadRow{"TooManyJobs", {"--jobs=1025"}, "--jobs 1025 is outside 1..1024"},
        BadRow{"SizeHuge64",
               {"--size", "9999999999999999999x16"},
               "--size '9999999999999999999x16' is not WIDTHxHEIGHT with each side 16 to 1048576"},
        BadRow{"SizeUpperX",
               {"--size=640X480"},
               "--size '640X480' is not WIDTHxHEIGHT with each side 16 to 1048576"},
        BadRow{
            "BadFormat", {"--format=jpeg"}, "--format 'jpeg' is not one of bmp, png, svg or pdf"},
        BadRow{"EmptyOutput", {"-o", ""}, "-o needs a file name pattern or -"},
        BadRow{"MistypedNumber",
               {"--number", "00G-79R-G00-000-00K-9P7-3VA"},
               "--number '00G-79R-G00-000-00K-9P7-3VA' is not a valid flake number: a character "
               "is mistyped or two neighbouring characters are swapped"},
        BadRow{"NumberAndCount",
               {"-n", Number().c_str(), "--count=3"},
               "--count cannot be combined with --number"},
        BadRow{"NumberAndSetting",
               {"--turn=3", "-n", Number().c_str()},
               "a setting by name cannot be combined with --number: the number holds the "
               "settings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpTest, NamesEveryOptionAndTheExitCodes) {
    const std::string help = HelpText();
    for (const char* option :
         {"--turn",   "--color", "--comb", "--core",    "--bg",     "--info",        "--settings",
          "--number", "--count", "--seed", "--size",    "--format", "--transparent", "--output",
          "--force",  "--list",  "--help", "--version", "{n}",      "{number}"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("Exit status: 0"), std::string::npos);
    // The text is compared whole, line end included; with the version taken from ProgramVersion, a
    // new version needs no change here.
    EXPECT_EQ(VersionText(), std::string("vrin-render (Vrin ") + ProgramVersion + ")\n");
}

} // namespace
} // namespace vrin::render
