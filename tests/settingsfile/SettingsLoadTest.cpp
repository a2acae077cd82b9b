// SPDX-License-Identifier: MIT
// Loading "VrinF.ini" into settings fresh from construction (Core's maximum 10), as at start-up:
// which values the rules leave, where a load stops, and what a save writes afterwards.
#include <cstring>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Files.h"
#include "Privileges.h"
#include "SettingsSnapshot.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "flake/SettingsFile.h"

namespace vrin::test {
namespace {

using SettingsFolder = WorkingFolderTest;

// The settings expected after a load. The fields follow the order of the file's lines, except that
// coreMax, Core's upper bound, has no line there. The last three are item indexes, where -1 means
// that nothing is chosen. The rows fill this struct by position, so adding or moving a field
// changes what their numbers mean.
struct Shown {
    int32_t turn, color, comb, core, coreMax, bitmapSize, bgColor, information;
};

constexpr Shown Defaults{0, 150, 100, 7, 10, 1, 1, 0};

// The lines, each followed by CR LF.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        // Appending a const char* stops at its first NUL, so a line that contains one cannot go
        // through here. The NulInLine row adds such a line as a std::string of explicit length,
        // and the empty first entry of its crlf call then supplies the CR LF.
        text += line;
        text += "\r\n";
    }
    return text;
}

// A valid file padded with an ignored eighth line to exactly the size limit.
std::string atLimit() {
    std::string text = crlf({"5", "153", "150", "4", "3", "2", "1"});
    // The seven lines take 3 + 5 + 5 + 3 + 3 + 3 + 3 = 25 bytes, so with a limit of 65536 bytes
    // 65511 fill bytes follow. They come after the last CR LF and so leave the seventh line
    // intact. The subtraction is unsigned and needs a limit of at least 25.
    text.append(static_cast<size_t>(SettingsFileLimit) - text.size(), 'x');
    return text;
}

// Builds the file a save must produce from the expected values, not from the loaded text. Numbers
// therefore come out in plain decimal: a Color line of "$99" or "0153" is expected back as "153".
// coreMax is left out because the file does not store it.
std::string savedBytes(const Shown& s) {
    std::string text;
    for (int32_t v : {s.turn, s.color, s.comb, s.core, s.bitmapSize, s.bgColor, s.information}) {
        text += std::to_string(v) + "\r\n";
    }
    return text;
}

// Compares the number fields as text, so a value that is right but still shown as "0153" or "+153"
// fails. The checks do not stop at the first mismatch, so one run reports each wrong field.
void expectShown(const FlakeSettings& settings, const Shown& s) {
    EXPECT_EQ(settings.Turn.Text(), std::to_string(s.turn));
    EXPECT_EQ(settings.Color.Text(), std::to_string(s.color));
    EXPECT_EQ(settings.Comb.Text(), std::to_string(s.comb));
    EXPECT_EQ(settings.Core.Text(), std::to_string(s.core));
    // The saved file cannot reveal a wrong maximum, so it is checked here. With Core 9 in the
    // file, an unchanged Comb of 100 leaves 9 of 10, while a new Comb of 150 gives 5 of 5.
    EXPECT_EQ(settings.Core.MaxValue(), s.coreMax);
    EXPECT_EQ(settings.BitmapSize.ItemIndex(), s.bitmapSize);
    EXPECT_EQ(settings.BgColor.ItemIndex(), s.bgColor);
    EXPECT_EQ(settings.Information.ItemIndex(), s.information);
}

struct LoadRow {
    const char* name;
    // A std::string rather than a const char*, since a row's content may include NUL bytes.
    std::string content;
    Shown shown;
    // No value means the load must succeed. An empty string is different: the load must fail on a
    // blank line, as in BlankLineStops, or on a line past the end of the file, as in FiveLines.
    std::optional<std::string> failingText = std::nullopt; // the line the load stopped at
    std::string message = {}; // the failure's whole message, where the load fails
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadRow. Without it, a failure report would show the parameter as a dump of raw bytes.
void PrintTo(const LoadRow& row, std::ostream* out) {
    *out << row.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the folder fixture already has.
class LoadTable : public SettingsFolder, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(LoadTable, LeavesSettingsThenSavesThem) {
    const LoadRow& row = GetParam();
    WriteBytes(SettingsFileName, row.content);
    FlakeSettings settings;
    if (row.failingText) {
        try {
            LoadSettingsFile(settings);
            // This records a failure without leaving the test, so the settings and the saved file
            // are still compared. An exception of another type is not caught below and fails the
            // test through GoogleTest.
            ADD_FAILURE() << "the load did not fail";
        } catch (const ConversionError& error) {
            // Text() must give the line's raw bytes, while the message shows them escaped and
            // shortened. For NulInLine these are three bytes against '1\x005'; for
            // LongLineCutShort, 300 sevens against 77 sevens and three dots.
            EXPECT_EQ(error.Text(), *row.failingText);
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    } else {
        EXPECT_NO_THROW(LoadSettingsFile(settings));
    }
    expectShown(settings, row.shown);

    SaveSettingsFile(settings);
    EXPECT_EQ(ReadBytes(SettingsFileName), savedBytes(row.shown));
}

// Lines apply in order, so Comb sets Core's maximum before Core is read: Comb 30 becomes 60 with
// maximum 2, and Core 7 drops to 2. Turn is clamped first and then wraps: 75 goes to 60 and then
// 0, -20 to -1 and then 59. In CarriageReturnEndsTheLine the lone CR splits "15" from "3", which
// shifts the later values: Color 15 becomes 100, Comb 3 becomes 60, Core 150 becomes 2, and the
// choices 4, 3, 2 end as 4, 3, 1.
const LoadRow loadRows[] = {
    {"DefaultsRunNoRule", crlf({"0", "150", "100", "7", "1", "1", "0"}), Defaults},
    {"NewCombSetsCoreMaximum",
     crlf({"0", "150", "150", "9", "1", "1", "0"}),
     {0, 150, 150, 5, 5, 1, 1, 0}},
    {"SameCombKeepsStartMaximum",
     crlf({"0", "150", "100", "9", "1", "1", "0"}),
     {0, 150, 100, 9, 10, 1, 1, 0}},
    {"SameCombInOtherFormRunsNoRule",
     crlf({"0", "150", "0100", "9", "1", "1", "0"}),
     {0, 150, 100, 9, 10, 1, 1, 0}},
    {"TurnSixtyWraps",
     crlf({"60", "150", "100", "7", "1", "1", "0"}),
     {0, 150, 100, 7, 10, 1, 1, 0}},
    {"TurnMinusOneWraps",
     crlf({"-1", "150", "100", "7", "1", "1", "0"}),
     {59, 150, 100, 7, 10, 1, 1, 0}},
    {"TurnAboveClampsThenWraps",
     crlf({"75", "150", "100", "7", "1", "1", "0"}),
     {0, 150, 100, 7, 10, 1, 1, 0}},
    {"TurnBelowClampsThenWraps",
     crlf({"-20", "150", "100", "7", "1", "1", "0"}),
     {59, 150, 100, 7, 10, 1, 1, 0}},
    {"TurnLowestInteger",
     crlf({"-2147483648", "150", "100", "7", "1", "1", "0"}),
     {59, 150, 100, 7, 10, 1, 1, 0}},
    {"ColorBelowRange",
     crlf({"0", "90", "100", "7", "1", "1", "0"}),
     {0, 100, 100, 7, 10, 1, 1, 0}},
    {"ColorAboveRange",
     crlf({"0", "300", "100", "7", "1", "1", "0"}),
     {0, 255, 100, 7, 10, 1, 1, 0}},
    {"ColorOffStepKept",
     crlf({"0", "153", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"CombBelowRangeRuleBeforeCore",
     crlf({"0", "150", "30", "7", "1", "1", "0"}),
     {0, 150, 60, 2, 2, 1, 1, 0}},
    {"CombAboveRangeClampsCore",
     crlf({"0", "150", "300", "11", "1", "1", "0"}),
     {0, 150, 200, 7, 7, 1, 1, 0}},
    {"CoreBelowOne", crlf({"0", "150", "100", "-5", "1", "1", "0"}), {0, 150, 100, 1, 10, 1, 1, 0}},
    {"ChoicesAboveRange",
     crlf({"0", "150", "100", "7", "9", "9", "9"}),
     {0, 150, 100, 7, 10, 4, 3, 1}},
    {"ChoicesBelowRangeChooseNothing",
     crlf({"0", "150", "100", "7", "-3", "-3", "-3"}),
     {0, 150, 100, 7, 10, -1, -1, -1}},
    {"ColorAfterBlank",
     crlf({"0", " 153", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"ColorWithPlus",
     crlf({"0", "+153", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"ColorLeadingZero",
     crlf({"0", "0153", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"ColorDollarHex",
     crlf({"0", "$99", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"ColorZeroXHex",
     crlf({"0", "0X99", "100", "7", "1", "1", "0"}),
     {0, 153, 100, 7, 10, 1, 1, 0}},
    {"TurnXHex", crlf({"x1F", "150", "100", "7", "1", "1", "0"}), {31, 150, 100, 7, 10, 1, 1, 0}},
    {"TurnAllOnesHexIsMinusOne",
     crlf({"$FFFFFFFF", "150", "100", "7", "1", "1", "0"}),
     {59, 150, 100, 7, 10, 1, 1, 0}},
    {"TrailingBlankStopsAtComb",
     crlf({"5", "153", "150 ", "9", "3", "2", "1"}),
     {5, 153, 100, 7, 10, 1, 1, 0},
     "150 ",
     "VrinF.ini, line 3: '150 ' is not a valid integer value"},
    {"BlankLineStops",
     crlf({"5", "", "150", "9", "3", "2", "1"}),
     {5, 150, 100, 7, 10, 1, 1, 0},
     "",
     "VrinF.ini, line 2: '' is not a valid integer value"},
    {"ByteOrderMarkStopsAtFirstLine",
     "\xEF\xBB\xBF" + crlf({"5", "153", "150", "9", "3", "2", "1"}), Defaults,
     "\xEF\xBB\xBF"
     "5",
     "VrinF.ini, line 1: '\\xEF\\xBB\\xBF5' is not a valid integer value"},
    {"EmptyFile", "", Defaults, "", "VrinF.ini, line 1: '' is not a valid integer value"},
    {"TabIsNoBlank", crlf({"\t5", "153", "150", "9", "3", "2", "1"}), Defaults, "\t5",
     "VrinF.ini, line 1: '\\x095' is not a valid integer value"},
    {"DecimalOutOfRange", crlf({"2147483648", "153", "150", "9", "3", "2", "1"}), Defaults,
     "2147483648", "VrinF.ini, line 1: '2147483648' is not a valid integer value"},
    {"StopAfterCombKeepsRuleCore",
     crlf({"5", "153", "150", "abc", "3", "2", "1"}),
     {5, 153, 150, 5, 5, 1, 1, 0},
     "abc",
     "VrinF.ini, line 4: 'abc' is not a valid integer value"},
    {"StopAtLastChoice",
     crlf({"5", "153", "150", "4", "3", "2", "On"}),
     {5, 153, 150, 4, 5, 3, 2, 0},
     "On",
     "VrinF.ini, line 7: 'On' is not a valid integer value"},
    {"FiveLines",
     crlf({"5", "153", "150", "9", "3"}),
     {5, 153, 150, 5, 5, 3, 1, 0},
     "",
     "VrinF.ini, line 6: '' is not a valid integer value"},
    {"NineLinesRestIgnored",
     crlf({"5", "153", "150", "4", "3", "2", "1", "junk", "more"}),
     {5, 153, 150, 4, 5, 3, 2, 1}},
    {"LfOnly", "5\n153\n150\n4\n3\n2\n1\n", {5, 153, 150, 4, 5, 3, 2, 1}},
    {"CrOnly", "5\r153\r150\r4\r3\r2\r1\r", {5, 153, 150, 4, 5, 3, 2, 1}},
    {"MixedEndsNoFinalEnd", "5\r\n153\r150\n4\r\n3\n2\r1", {5, 153, 150, 4, 5, 3, 2, 1}},
    {"LfThenCrEndTwoLines",
     "5\n\r153\n150\n4\n3\n2\n1\n",
     {5, 150, 100, 7, 10, 1, 1, 0},
     "",
     "VrinF.ini, line 2: '' is not a valid integer value"},
    // Bytes that a message box or a terminal would drop or act on are shown escaped, and a
    // long line is cut short; the lines before are applied.
    {"NulInLine",
     "5\r\n" + std::string("1\0005", 3) + crlf({"", "150", "4", "3", "2", "1"}),
     {5, 150, 100, 7, 10, 1, 1, 0},
     std::string("1\0005", 3),
     "VrinF.ini, line 2: '1\\x005' is not a valid integer value"},
    {"EscapeSequence",
     crlf({"5", "153", "\x1B[2J150", "4", "3", "2", "1"}),
     {5, 153, 100, 7, 10, 1, 1, 0},
     "\x1B[2J150",
     "VrinF.ini, line 3: '\\x1B[2J150' is not a valid integer value"},
    {"Delete",
     crlf({"5", "153", "150", "4\x7F", "3", "2", "1"}),
     {5, 153, 150, 5, 5, 1, 1, 0},
     "4\x7F",
     "VrinF.ini, line 4: '4\\x7F' is not a valid integer value"},
    {"CarriageReturnEndsTheLine",
     "5\r\n15\r3\r\n150\r\n4\r\n3\r\n2\r\n1\r\n",
     {5, 100, 60, 2, 2, 4, 3, 1}},
    {"C1ControlAndDirectionOverride",
     crlf({"5", "153", "150", "4",
           "\xC2\x85"
           "3\xE2\x80\xAE",
           "2", "1"}),
     {5, 153, 150, 4, 5, 1, 1, 0},
     "\xC2\x85"
     "3\xE2\x80\xAE",
     "VrinF.ini, line 5: '\\xC2\\x853\\xE2\\x80\\xAE' is not a valid integer value"},
    {"InvalidUtf8",
     crlf({"5", "153", "150", "4", "3",
           "\xFF"
           "2\xC3",
           "1"}),
     {5, 153, 150, 4, 5, 3, 1, 0},
     "\xFF"
     "2\xC3",
     "VrinF.ini, line 6: '\\xFF2\\xC3' is not a valid integer value"},
    {"PrintableBeyondAsciiKept",
     crlf({"5", "153", "150", "4", "3", "2", "\xC3\xA9"}),
     {5, 153, 150, 4, 5, 3, 2, 0},
     "\xC3\xA9",
     "VrinF.ini, line 7: '\xC3\xA9' is not a valid integer value"},
    {"LongLineCutShort", crlf({std::string(300, '7').c_str(), "153", "150", "4", "3", "2", "1"}),
     Defaults, std::string(300, '7'),
     "VrinF.ini, line 1: '" + std::string(77, '7') + "...' is not a valid integer value"},
    {"FileAtSizeLimit", atLimit(), {5, 153, 150, 4, 5, 3, 2, 1}},
};

// The row names become part of the test names, so they must be unique within the table and use
// letters and digits without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Files, LoadTable, ::testing::ValuesIn(loadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that cannot be read at all: the load fails before any setting changes.
struct UnreadableRow {
    const char* name;
    std::function<void()> prepare;
    // Root ignores permission bits, so a row that depends on them has to run its load as nobody.
    bool asNobody;
    const char* kind;
    const char* message;
};

void PrintTo(const UnreadableRow& row, std::ostream* out) {
    *out << row.name;
}

class UnreadableFile : public SettingsFolder,
                       public ::testing::WithParamInterface<UnreadableRow> {};

TEST_P(UnreadableFile, FailsBeforeAnySettingChanges) {
    const UnreadableRow& row = GetParam();
    // An ASSERT that fails inside prepare ends only that function, not this test; the checks below
    // then run on an incomplete setup.
    row.prepare();
    // The step may run in a child process, whose settings the parent cannot see. It therefore
    // creates the settings and compares them itself, captures nothing, and reports through the
    // returned string or the exception.
    const auto step = [] {
        FlakeSettings settings;
        const std::string before = ShownSettings(settings);
        try {
            LoadSettingsFile(settings);
        } catch (...) {
            // A changed setting turns the exception into a note, so the outcome has no kind and
            // the checks on kind and note both fail. Otherwise the rethrow passes the original
            // error to the capturing function.
            if (ShownSettings(settings) != before) {
                return "changed: " + ShownSettings(settings);
            }
            throw;
        }
        // The explicit std::string keeps both return types equal, as the deduced return type of a
        // lambda requires.
        return std::string("loaded");
    };
    const Outcome outcome = row.asNobody ? CaptureAsNobody(step) : Capture(step);
    EXPECT_EQ(outcome.kind, row.kind) << outcome.message << outcome.note;
    EXPECT_EQ(outcome.message, row.message);
    EXPECT_EQ(outcome.note, "");
}

// Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches an
// end, so these rows also show that the load returns at all.
const UnreadableRow unreadableRows[] = {
    {"NoFile", [] {}, false, "FileOpenError",
     "Cannot open file \"VrinF.ini\". No such file or directory"},
    {"Folder", [] { ASSERT_EQ(::mkdir(SettingsFileName, 0755), 0); }, false, "FileOpenError",
     "Cannot open file \"VrinF.ini\". Is a directory"},
    {"FifoWithoutWriter", [] { ASSERT_EQ(::mkfifo(SettingsFileName, 0644), 0); }, false,
     "FileOpenError", "Cannot open file \"VrinF.ini\". Not a regular file"},
    {"EndlessDeviceBehindLink", [] { ASSERT_EQ(::symlink("/dev/zero", SettingsFileName), 0); },
     false, "FileOpenError", "Cannot open file \"VrinF.ini\". Not a regular file"},
    {"OneByteOverLimit",
     [] {
         std::string text = crlf({"5", "153", "150", "4", "3", "2", "1"});
         // One byte more than atLimit() builds: 25 + 65512 = 65537. The seven lines are valid,
         // which leaves the size as the reason to fail.
         text.append(static_cast<size_t>(SettingsFileLimit) + 1 - text.size(), 'x');
         WriteBytes(SettingsFileName, text);
     },
     false, "FileTooLargeError", "File \"VrinF.ini\" is too large: more than 65536 bytes"},
    {"HugeSparseFile",
     [] {
         WriteBytes(SettingsFileName, crlf({"5", "153", "150", "4", "3", "2", "1"}));
         // Extends the file to 4 GiB without writing the data. The shift is done in 64 bits
         // because it would overflow a 32-bit int.
         ASSERT_EQ(::truncate(SettingsFileName, int64_t{1} << 32), 0);
     },
     false, "FileTooLargeError", "File \"VrinF.ini\" is too large: more than 65536 bytes"},
    {"NoReadPermission",
     [] {
         WriteBytes(SettingsFileName, crlf({"5", "153", "150", "4", "3", "2", "1"}));
         // Comes after the write, since mode 0 would keep a plain user from writing the file too.
         ASSERT_EQ(::chmod(SettingsFileName, 0), 0);
     },
     true, "FileOpenError", "Cannot open file \"VrinF.ini\". Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::ValuesIn(unreadableRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up test for an existing file: only a regular file counts, also behind a link.
struct ExistsRow {
    const char* name;
    std::function<void()> prepare;
    bool exists;
};

void PrintTo(const ExistsRow& row, std::ostream* out) {
    *out << row.name;
}

class FileExistence : public SettingsFolder, public ::testing::WithParamInterface<ExistsRow> {};

TEST_P(FileExistence, CountsOnlyRegularFiles) {
    GetParam().prepare();
    EXPECT_EQ(SettingsFileExists(), GetParam().exists);
}

// Binding creates the socket's entry in the working folder, and closing the descriptor does not
// remove it, so the entry is still there when the test looks.
void makeSocket(const char* name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed address then guarantees the
    // closing NUL.
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    // EXPECT rather than ASSERT, so that the descriptor is closed even when bind fails.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

const ExistsRow existsRows[] = {
    {"NoFile", [] {}, false},
    {"RegularFile", [] { WriteBytes(SettingsFileName, crlf({"0"})); }, true},
    {"EmptyFile", [] { WriteBytes(SettingsFileName, ""); }, true},
    {"Folder", [] { ASSERT_EQ(::mkdir(SettingsFileName, 0755), 0); }, false},
    {"Fifo", [] { ASSERT_EQ(::mkfifo(SettingsFileName, 0644), 0); }, false},
    {"Socket", [] { makeSocket(SettingsFileName); }, false},
    {"LinkToFile",
     [] {
         WriteBytes("real.ini", crlf({"0"}));
         ASSERT_EQ(::symlink("real.ini", SettingsFileName), 0);
     },
     true},
    {"LinkToFolder",
     [] {
         ASSERT_EQ(::mkdir("sub", 0755), 0);
         ASSERT_EQ(::symlink("sub", SettingsFileName), 0);
     },
     false},
    {"DanglingLink", [] { ASSERT_EQ(::symlink("gone.ini", SettingsFileName), 0); }, false},
};

INSTANTIATE_TEST_SUITE_P(Names, FileExistence, ::testing::ValuesIn(existsRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin::test
