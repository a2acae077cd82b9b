// SPDX-License-Identifier: MIT
// The plan of a vrin-render run: the settings as the program's own rules make them, a series
// that is the window's Test Draws after seeding, the file names, the combinations refused; and
// the ordered making of a series on several threads.
#include <gtest/gtest.h>

#include "Recipes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Files.h"
#include "WorkingFolder.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRecipe.h"
#include "flake/NullSurface.h"
#include "flake/Random.h"
#include "qt/QtToolkit.h"
#include "render/InOrder.h"
#include "render/RenderPlan.h"
#include "render/RenderRun.h"

namespace vrin::render {
namespace {

// Both steps can throw UsageError, and the tests see it unchanged. clock is the value that seeds
// the series when --seed is not given; being fixed, it makes the plan repeatable.
RenderPlan Plan(const std::vector<std::string>& arguments, uint64_t clock = 1) {
    return PlanRender(ParseRenderOptions(arguments), clock);
}

// n counts from 1. count is the length of the whole series; it does not appear in the name but
// sets how wide n is written.
struct PatternRow {
    const char* name;
    const char* pattern;
    int32_t n;
    int32_t count;
    const char* expected;
};

void PrintTo(const PatternRow& row, std::ostream* out) {
    *out << row.name;
}

class PatternTest : public ::testing::TestWithParam<PatternRow> {};

TEST_P(PatternTest, PutsTheSequenceAndTheNumberInTheName) {
    const PatternRow& row = GetParam();
    // The number goes in as given, so a short made-up text will do; it need not be a valid flake
    // number.
    EXPECT_EQ(ExpandPattern(row.pattern, row.n, row.count, "ABC-DEF"), row.expected);
}

// n is filled with zeros to the digits of count: 7 of 200 gives "007", 2 of 10 gives "02", 1 of 1
// stays "1". A placeholder is replaced wherever it occurs, twice in the row Both, and braces that
// form no known placeholder, closed or not, stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Rows, PatternTest,
    ::testing::Values(PatternRow{"One", "vrin-{n}.png", 1, 1, "vrin-1.png"},
                      PatternRow{"PaddedToTheCount", "f{n}.png", 7, 200, "f007.png"},
                      PatternRow{"LastOfTheCount", "f{n}.png", 200, 200, "f200.png"},
                      PatternRow{"Number", "{number}.svg", 3, 5, "ABC-DEF.svg"},
                      PatternRow{"Both", "d/{n}_{number}_{n}", 2, 10, "d/02_ABC-DEF_02"},
                      PatternRow{"OtherBraces", "{x}{n", 2, 10, "{x}{n"},
                      PatternRow{"NoPlaceholder", "same.pdf", 2, 10, "same.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// The series of a seed is what the window's Test Draws make one after the other after the
// program's generator was seeded with it.
TEST(SeriesTest, IsTheTestDrawsAfterSeeding) {
    const RenderPlan plan = Plan({"--count", "12", "--seed", "424242", "--comb", "150"});
    ASSERT_EQ(plan.flakes.size(), 12u);
    // These are the command line's settings built by hand: the first start's values with Comb
    // moved to 150.
    FlakeSettings settings;
    settings.SpinEdit3Change();
    settings.Comb.SetValue(150);
    ArmProfile profile;
    NullSurface window;
    // Seeding comes after the plan is finished and right before the loop. Each draw goes on from
    // where the last one left the generator, so a draw in between, or another order, would shift
    // all the flakes that follow.
    Randomize(424242);
    for (const PlannedFlake& flake : plan.flakes) {
        // 640 x 480 is the size a run has without --size, so both sides draw at the same size.
        // settings and profile are carried from draw to draw, as in one window.
        const FlakeRecipe drawn = DrawNewFlake(window, 640, 480, settings, profile);
        EXPECT_TRUE(flake.recipe == drawn) << flake.number;
        EXPECT_EQ(flake.number, FormatFlakeNumber(drawn));
        EXPECT_EQ(flake.recipe.Comb, 150);
        // 150 div 27 is 5, as 6 * 27 is already 162. The first start has Core 3, so 5 shows that
        // setting Comb moved it.
        EXPECT_EQ(flake.recipe.Core, 5) << "the Comb rule ran";
    }
    EXPECT_EQ(plan.flakes[11].fileName, "vrin-12.png");
    // One flake from the middle is enough to compare: the same seed must give it again, and the
    // next seed, 424243, must not.
    EXPECT_TRUE(Plan({"--count", "12", "--seed", "424242", "--comb", "150"}).flakes[5].recipe ==
                plan.flakes[5].recipe);
    EXPECT_FALSE(Plan({"--count", "12", "--seed", "424243", "--comb", "150"}).flakes[5].recipe ==
                 plan.flakes[5].recipe);
    // Without a seed the clock's starts the series.
    EXPECT_TRUE(Plan({"--comb=150"}, 424242).flakes[0].recipe == plan.flakes[0].recipe);
}

// A series is worked out as its flakes are asked for: a million flakes start at once, and flakes
// asked for out of order are those of the whole plan.
TEST(SeriesTest, IsWorkedOutAsItsFlakesAreAskedFor) {
    const std::vector<std::string> arguments = {"-c", "1000000", "--seed",
                                                "99", "-o",      "x{n}-{number}.svg"};
    FlakeSeries series(ParseRenderOptions(arguments), 1);
    // The length is known from the options alone, before a single flake is worked out.
    EXPECT_EQ(series.Count(), 1000000u);
    EXPECT_EQ(series.WorkedOut(), 0u);
    // The third flake depends on the two before it, so asking for index 2 works out three.
    const PlannedFlake third = series.At(2);
    EXPECT_EQ(series.WorkedOut(), 3u);
    // Index 0 was passed on the way to index 2 and is still held, so it comes back without
    // starting the series again. The copy taken here stays usable after Forget, which lets go of
    // the flake but does not turn WorkedOut back.
    const PlannedFlake first = series.At(0);
    series.Forget(0);
    EXPECT_EQ(series.WorkedOut(), 3u);

    // The same seed with 12 flakes in place of a million: the length must not change the recipes.
    const RenderPlan plan = Plan({"-c", "12", "--seed", "99", "-o", "x{n}-{number}.svg"});
    EXPECT_TRUE(first.recipe == plan.flakes[0].recipe);
    EXPECT_TRUE(third.recipe == plan.flakes[2].recipe);
    // The names do differ from the plan's, because a million has seven digits and 12 has two:
    // "0000001" here, "01" there. So the name is put together by hand around the plan's flake
    // number.
    EXPECT_EQ(first.fileName, "x0000001-" + plan.flakes[0].number + ".svg");
    EXPECT_EQ(third.number, plan.flakes[2].number);
}

// existing lists the files made before the search; expected is empty when none of them is a name
// of the series.
struct TakenRow {
    const char* name;
    const char* pattern;
    size_t count;
    std::vector<std::string> existing;
    std::optional<std::string> expected;
};

void PrintTo(const TakenRow& row, std::ostream* out) {
    *out << row.name;
}

class TakenNameTest : public test::WorkingFolderTest,
                      public ::testing::WithParamInterface<TakenRow> {};

TEST_P(TakenNameTest, IsTheFirstInTheSeriesThatExists) {
    const TakenRow& row = GetParam();
    // Folders for the rows that put files or {n} in one. The folder "none" is left out on purpose,
    // for the row MissingFolder.
    std::filesystem::create_directories("d");
    std::filesystem::create_directories("d2");
    for (const std::string& name : row.existing) {
        test::WriteBytes(name, "kept");
    }
    EXPECT_EQ(FirstTakenName(row.pattern, row.count), row.expected);
}

// A name counts when it is exactly what the pattern gives for some n from 1 to count. With 20
// flakes n has two digits, so x3 and x003 do not match, and x00 and x21 lie outside the series.
// Earliest means the lowest n, not the first file made: of 17, 03 and 09 it is 03. With {n} twice
// both places must agree, so a01b02 is passed over and a04b04 found.
INSTANTIATE_TEST_SUITE_P(
    Rows, TakenNameTest,
    ::testing::Values(
        TakenRow{"NoneTaken", "x{n}.svg", 1000000, {"x.svg"}, std::nullopt},
        TakenRow{"FirstOfAMillion", "x{n}.svg", 1000000, {"x0000001.svg"}, "x0000001.svg"},
        TakenRow{"LastOfAMillion", "x{n}.svg", 1000000, {"x1000000.svg"}, "x1000000.svg"},
        TakenRow{"EarliestOfSeveral", "x{n}.svg", 20, {"x17.svg", "x03.svg", "x09.svg"}, "x03.svg"},
        TakenRow{"OnlyNamesOfTheSeries",
                 "x{n}.svg",
                 20,
                 {"x3.svg", "x003.svg", "x00.svg", "x21.svg", "x03.svgz", "y03.svg", "x0a.svg"},
                 std::nullopt},
        TakenRow{"InAFolder", "d/x{n}.png", 12, {"d/x07.png", "x01.png"}, "d/x07.png"},
        TakenRow{"SequenceInTheFolder", "d{n}/x.png", 3, {"d2/x.png"}, "d2/x.png"},
        TakenRow{"TwiceInTheName", "a{n}b{n}", 20, {"a01b02", "a04b04"}, "a04b04"},
        TakenRow{"OneName", "one.pdf", 1, {"one.pdf"}, "one.pdf"},
        TakenRow{"MissingFolder", "none/x{n}.png", 1000000, {}, std::nullopt},
        // Names by the flake number are checked as each flake comes.
        TakenRow{"ByNumber", "{number}.png", 3, {"{number}.png"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* file; // the settings file's content, or null for none
    FlakeRecipe expected;
};

void PrintTo(const SettingsRow& row, std::ostream* out) {
    *out << row.name;
}

// The leading 5 goes with the --seed 5 that the test adds to each row; change one and the other
// must follow.
FlakeRecipe R(int32_t turn, int32_t color, int32_t comb, int32_t core, int32_t bg, int32_t info) {
    return test::MakeRecipe(5, turn, color, comb, core, bg, info);
}

class SettingsTest : public test::WorkingFolderTest,
                     public ::testing::WithParamInterface<SettingsRow> {};

TEST_P(SettingsTest, FollowTheProgramsOwnRules) {
    const SettingsRow& row = GetParam();
    if (row.file != nullptr) {
        test::WriteBytes("VrinF.ini", row.file);
    }
    // The row is const, so the seed is added to a copy. No row asks for a count, which is why the
    // plan holds one flake.
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"--seed", "5"});
    const RenderPlan plan = Plan(arguments);
    ASSERT_EQ(plan.flakes.size(), 1u);
    EXPECT_TRUE(plan.flakes[0].recipe == row.expected) << plan.flakes[0].number;
}

// Core's limit is Comb div 27: --comb=60 brings Core from 3 to 2, and --comb=200 allows 7. A
// settings file may keep Core 7 beside Comb 100, where the rule would give 3. Out-of-range lines
// of a file are not refused: Color 300 becomes 255, Core 9 becomes 5 under Comb 150, and turn 75
// becomes 0, not 59. An option beats the file, as --bg=white does. Lines may end in CR LF or LF,
// and a -1 for background or information reaches the recipe as it is.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsTest,
    ::testing::Values(SettingsRow{"FirstStart", {}, nullptr, R(0, 150, 100, 3, 1, 0)},
                      SettingsRow{"ByName",
                                  {"--turn=7", "--color=255", "--comb=200", "--core=7",
                                   "--bg=black", "--info=off"},
                                  nullptr,
                                  R(7, 255, 200, 7, 3, 1)},
                      SettingsRow{
                          "CombRuleResetsCore", {"--comb=60"}, nullptr, R(0, 150, 60, 2, 1, 0)},
                      SettingsRow{"DefaultsFileKeepsCoreSeven",
                                  {"--settings=VrinF.ini"},
                                  "0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n",
                                  R(0, 150, 100, 7, 1, 0)},
                      SettingsRow{"FileClampsAsTheWindowDoes",
                                  {"--settings", "VrinF.ini", "--bg=white"},
                                  "75\n300\n150\n9\n9\n-3\n9\n",
                                  R(0, 255, 150, 5, 0, 1)},
                      SettingsRow{"NoBackgroundItemFromTheFile",
                                  {"--settings=VrinF.ini"},
                                  "1\n100\n100\n1\n1\n-1\n-1\n",
                                  R(1, 100, 100, 1, -1, -1)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
    *out << row.name;
}

class RefusalTest : public test::WorkingFolderTest,
                    public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RefusalTest, IsAUsageErrorBeforeAnythingIsDrawn) {
    try {
        // The error may come from the parsing or from the planning; the test does not tell them
        // apart, as both throw UsageError.
        Plan(GetParam().arguments);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// These values pass one by one and fail together. --core 6 is within the parser's 1..10, but Comb
// 150 allows 5; without --comb the first start's 100 counts, and 100 div 27 is 3. A fixed name is
// refused for three flakes since the second would land on the first. The format is read from the
// name's ending, so f.bmp with -t fails without any --format.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalTest,
    ::testing::Values(
        RefusalRow{"CoreAboveTheCombRule",
                   {"--comb=150", "--core=6"},
                   "--core 6 is outside 1..5 (Comb 150 div 27)"},
        RefusalRow{
            "CoreAboveTheFirstStart", {"--core=4"}, "--core 4 is outside 1..3 (Comb 100 div 27)"},
        RefusalRow{"SeveralToStandardOutput",
                   {"-c", "2", "-o", "-"},
                   "-o - writes one image, and 2 flakes are asked for"},
        RefusalRow{"ListToStandardOutput",
                   {"-l", "-o", "-"},
                   "--list cannot be combined with -o -: the image goes to standard output"},
        RefusalRow{"OneNameForASeries",
                   {"-c", "3", "-o", "flake.png"},
                   "-o 'flake.png' gives two flakes the name 'flake.png': put {n} or {number} "
                   "in it"},
        RefusalRow{"UnknownExtension",
                   {"-o", "flake.jpg"},
                   "-o 'flake.jpg' does not end in .bmp, .png, .svg or .pdf: give --format"},
        RefusalRow{"TransparentBmp",
                   {"-o", "f.bmp", "-t"},
                   "--transparent: a BMP file has no transparent background"}),
    [](const auto& info) { return std::string(info.param.name); });

using PlanFileTest = test::WorkingFolderTest;

TEST_F(PlanFileTest, ASettingsFileFailsWithTheProgramsOwnMessages) {
    // This has to come before the file is written below: here the name leads to no file.
    EXPECT_THROW(Plan({"--settings=VrinF.ini"}), FileOpenError);
    // Two good lines stand before the bad one, so the message must count lines from 1 and say 3.
    test::WriteBytes("VrinF.ini", "0\r\n150\r\nabc\r\n");
    try {
        Plan({"--settings=VrinF.ini"});
        ADD_FAILURE() << "accepted";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "VrinF.ini, line 3: 'abc' is not a valid integer value");
    }
}

// One thread, two, and more than two must give the same outcome. The results are squares of the
// index, so a result handed on under another item's index is noticed.
TEST(MakeInOrderTest, HandsOnEveryResultInOrderWhateverThreadMadeIt) {
    for (const unsigned threads : {1u, 2u, 5u}) {
        // A plain vector without a lock: the test relies on the second callback never running
        // twice at once.
        std::vector<size_t> order;
        // Each worker number is below the thread count and never in use twice at once.
        std::vector<std::atomic<int>> busy(threads);
        // The making callback runs on the workers, so it notes trouble in atomics, which are
        // checked once MakeInOrder has returned.
        std::atomic<bool> shared{false};
        std::atomic<bool> outOfRange{false};
        MakeInOrder(
            40, threads,
            [&](size_t i, unsigned worker) {
                // Leaves before busy is touched, as a worker number of threads or more would index
                // past its end.
                if (worker >= threads) {
                    outOfRange = true;
                    return std::string();
                }
                // The old value is tested: anything but 0 means another call with the same worker
                // number has not yet left.
                if (busy[worker]++ != 0) {
                    shared = true;
                }
                // Later items finish first now and then.
                std::this_thread::sleep_for(std::chrono::microseconds((40 - i) % 7 * 300));
                // Taken back after the pause, so that two calls sharing a number have time to
                // meet. The pause is 1500 microseconds for item 0 and none for item 5, which can
                // thus be ready first.
                --busy[worker];
                return std::to_string(i * i);
            },
            [&](size_t i, std::string& result) {
                EXPECT_EQ(result, std::to_string(i * i));
                order.push_back(i);
            });
        // With the size known to be 40, finding i at each place also proves that no item was lost
        // or handed on twice.
        ASSERT_EQ(order.size(), 40u) << threads << " threads";
        EXPECT_FALSE(outOfRange) << threads << " threads";
        EXPECT_FALSE(shared) << threads << " threads";
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(order[i], i);
        }
    }
}

// The failure is put once in the making and once in the handing on, with one thread and with
// three; in all four cases the exception must reach the caller of MakeInOrder.
TEST(MakeInOrderTest, StopsAtTheFirstFailureWithNothingHandedOnAfterIt) {
    for (const unsigned threads : {1u, 3u}) {
        for (const bool inMake : {true, false}) {
            std::vector<size_t> consumed;
            std::atomic<size_t> made{0};
            EXPECT_THROW(MakeInOrder(
                             1000, threads,
                             [&](size_t i, unsigned) {
                                 // Counted before the throw, so item 5 is included; atomic because
                                 // several workers add to it.
                                 ++made;
                                 if (inMake && i == 5) {
                                     throw std::runtime_error("make");
                                 }
                                 return std::string();
                             },
                             [&](size_t i, std::string&) {
                                 // Thrown before the index is noted, so the same list, 0 to 4, is
                                 // expected for both kinds of failure.
                                 if (!inMake && i == 5) {
                                     throw std::runtime_error("consume");
                                 }
                                 consumed.push_back(i);
                             }),
                         std::runtime_error);
            EXPECT_EQ(consumed, (std::vector<size_t>{0, 1, 2, 3, 4}));
            // Workers may have run ahead of item 5, so the exact count is open; below 30 of 1000
            // shows that they did not carry on with the series.
            EXPECT_LT(made.load(), 30u) << "the workers stop soon after";
        }
    }
}

// An empty available means that the free memory is not known, and the run then goes ahead; 0 means
// that there is none.
struct MemoryRow {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<int64_t> available;
    int exitCode;
    const char* message; // standard error
    size_t files;
};

void PrintTo(const MemoryRow& row, std::ostream* out) {
    *out << row.name;
}

class MemoryRefusalTest : public test::WorkingFolderTest,
                          public ::testing::WithParamInterface<MemoryRow> {};

// Every image in flight at once is counted against the memory there is, before anything is
// drawn: a PNG of 320 x 240 takes 384240 bytes while it is made, and an eighth of what is
// available stays free.
TEST_P(MemoryRefusalTest, CountsEveryImageInFlightBeforeTheFirstIsDrawn) {
    const MemoryRow& row = GetParam();
    QtToolkit toolkit;
    std::ostringstream out, err;
    RenderIo io{out, err};
    io.availableMemory = [&row] { return row.available; };
    std::vector<std::string> arguments = {"-s", "320x240", "--seed", "1", "-o", "{n}.png"};
    // The row's arguments follow the common ones. The row Svg therefore writes SVG into names
    // ending in .png: -f decides, not the ending.
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    EXPECT_EQ(RunRender(arguments, toolkit, io), row.exitCode) << err.str();
    EXPECT_EQ(err.str(), row.message);
    // Counts what the run left in the working folder; 0 after a refusal shows that not even the
    // first image was saved.
    EXPECT_EQ(test::Listing().size(), row.files);
}

// 4194304 bytes, of which seven eighths, 3670016, may be used. Nine images take 9 * 384240 =
// 3458160 and fit; ten take 3842400 and do not.
constexpr int64_t FourMiB = 4 * 1024 * 1024;

// The images at once are the smaller of flakes and jobs: -c 9 -j 16 counts nine and fits. In the
// messages a KB is 1024 bytes and an MB 1024 KB, so 384240 bytes read as 375.2 KB, and seven
// eighths of 300000, 262500, as 256.3 KB. Fewer --jobs are advised just where several images are
// in flight.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemoryRefusalTest,
    ::testing::Values(
        MemoryRow{"EachFitsButNotTenAtOnce",
                  {"-c", "10", "-j", "10"},
                  FourMiB,
                  2,
                  "vrin-render: --size 320x240: 10 images of 320 x 240 pixels at once need 3.7 MB "
                  "of memory, and 4.0 MB is available, of which Vrin takes at most 3.5 MB: choose "
                  "a smaller --size or fewer --jobs\n",
                  0},
        MemoryRow{"NineAtOnceFit", {"-c", "10", "-j", "9"}, FourMiB, 0, "", 10},
        MemoryRow{"NoMoreWorkersThanFlakes", {"-c", "9", "-j", "16"}, FourMiB, 0, "", 9},
        MemoryRow{"OneImage",
                  {},
                  300000,
                  2,
                  "vrin-render: --size 320x240: The image of 320 x 240 pixels needs 375.2 KB of "
                  "memory, and 293.0 KB is available, of which Vrin takes at most 256.3 KB: "
                  "choose a smaller --size\n",
                  0},
        MemoryRow{"NothingKnown", {"-c", "10", "-j", "10"}, std::nullopt, 0, "", 10},
        // Vector files draw no pixels.
        MemoryRow{"Svg", {"-c", "3", "-j", "3", "-f", "svg"}, 0, 0, "", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Image bytes are never dumped on a terminal unless forced; elsewhere -o - writes them.
TEST_F(PlanFileTest, StandardOutputOnATerminalTakesNoImageUnlessForced) {
    QtToolkit toolkit;
    for (const bool terminal : {true, false}) {
        for (const bool force : {false, true}) {
            std::ostringstream out, err;
            RenderIo io{out, err};
            io.outIsTerminal = terminal;
            std::vector<std::string> arguments = {"-s", "16x16", "-f", "svg", "-o", "-"};
            if (force) {
                arguments.push_back("--force");
            }
            const int code = RunRender(arguments, toolkit, io);
            // Of the four pairs this one alone is refused, with exit code 2 and standard output
            // still empty.
            if (terminal && !force) {
                EXPECT_EQ(code, 2);
                EXPECT_EQ(err.str(), "vrin-render: -o - would write the image's bytes to the "
                                     "terminal; redirect standard output, or add --force\n");
                EXPECT_EQ(out.str(), "");
            } else {
                EXPECT_EQ(code, 0) << err.str();
                // rfind from position 0 can match at the very start alone, so nothing may come
                // before the XML declaration.
                EXPECT_EQ(out.str().rfind("<?xml", 0), 0u);
            }
        }
    }
}

// The progress bar: on a terminal, once the run has taken its time (here at once), drawn over
// itself and taken off the line at the end; never where standard error is no terminal.
TEST_F(PlanFileTest, TheProgressBarIsDrawnOnATerminalOnlyAndClearedAtTheEnd) {
    QtToolkit toolkit;
    for (const bool terminal : {true, false}) {
        std::ostringstream out, err;
        RenderIo io{out, err};
        io.errIsTerminal = terminal;
        io.progressAfter = std::chrono::milliseconds(0);
        io.threads = 2;
        // Both passes write the same four names in one folder; --force lets the second replace
        // what the first left.
        ASSERT_EQ(RunRender({"-c", "4", "--seed", "3", "-s", "32x32", "-o", "{n}.svg", "--force"},
                            toolkit, io),
                  0)
            << err.str();
        if (!terminal) {
            // Even with no delay set, standard error must stay empty when it is not a terminal.
            EXPECT_EQ(err.str(), "");
            continue;
        }
        const std::string bar = err.str();
        // The leading carriage return is what draws the bar over its previous state. The counts
        // 1/4 and 4/4 show that it is drawn from the first finished flake to the last.
        EXPECT_NE(bar.find("\rvrin-render: [##########          "), std::string::npos) << bar;
        EXPECT_NE(bar.find("] 1/4"), std::string::npos) << bar;
        EXPECT_NE(bar.find("] 4/4"), std::string::npos) << bar;
        // A last carriage return puts the cursor back at the start, and no newline may appear, as
        // it would leave a bar behind on the line above.
        EXPECT_EQ(bar.back(), '\r') << "the line is left empty";
        EXPECT_EQ(bar.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace vrin::render
