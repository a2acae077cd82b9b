// SPDX-License-Identifier: MIT
// Saving the settings into "VrinF.ini": the exact bytes, replacing an old file or a link's target,
// and real failures (read-only file and folder, a folder of that name, a full disk), each of
// which must leave the old file whole and no temporary file behind.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Files.h"
#include "Privileges.h"
#include "SettingsSnapshot.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "flake/SettingsFile.h"

namespace vrin::test {
namespace {

using SettingsFolder = WorkingFolderTest;

// The bytes of fresh settings with Turn 5: different from every old file below.
const std::string TurnFiveBytes = "5\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n";

void saveTurnFive() {
    FlakeSettings settings;
    settings.Turn.SetValue(5);
    SaveSettingsFile(settings);
}

struct TextRow {
    const char* name;
    std::function<void(FlakeSettings&)> prepare;
    std::string bytes;
};

void PrintTo(const TextRow& row, std::ostream* out) {
    *out << row.name;
}

class SavedText : public SettingsFolder, public ::testing::WithParamInterface<TextRow> {};

TEST_P(SavedText, WritesSevenLinesAndChangesNoSetting) {
    FlakeSettings settings;
    GetParam().prepare(settings);
    const std::string before = ShownSettings(settings);
    const LineList lines = SaveSettingsFile(settings);
    EXPECT_EQ(ReadBytes(SettingsFileName), GetParam().bytes);
    EXPECT_EQ(ShownSettings(settings), before);
    EXPECT_EQ(JoinLines(lines), GetParam().bytes);
}

const TextRow textRows[] = {
    {"Defaults", [](FlakeSettings&) {}, DefaultSettingsBytes},
    {"ColorEmptiedSavesMinimum", [](FlakeSettings& s) { s.Color.SetText(""); },
     "0\r\n100\r\n100\r\n7\r\n1\r\n1\r\n0\r\n"},
    {"ColorTypedBelowRangeSavedAsTyped", [](FlakeSettings& s) { s.Color.SetText("30"); },
     "0\r\n30\r\n100\r\n7\r\n1\r\n1\r\n0\r\n"},
    {"CombTypedNotCorrected", [](FlakeSettings& s) { s.Comb.SetText("300"); },
     "0\r\n150\r\n300\r\n11\r\n1\r\n1\r\n0\r\n"},
    {"NothingChosen",
     [](FlakeSettings& s) {
         s.BitmapSize.SetItemIndex(-1);
         s.BgColor.SetItemIndex(-1);
         s.Information.SetItemIndex(-1);
     },
     "0\r\n150\r\n100\r\n7\r\n-1\r\n-1\r\n-1\r\n"},
    {"EveryFieldChanged",
     [](FlakeSettings& s) {
         s.Turn.SetValue(59);
         s.Color.SetValue(255);
         s.Comb.SetValue(200);
         s.Core.DownClick();
         s.BitmapSize.SetItemIndex(4);
         s.BgColor.SetItemIndex(3);
         s.Information.SetItemIndex(1);
     },
     "59\r\n255\r\n200\r\n6\r\n4\r\n3\r\n1\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Settings, SavedText, ::testing::ValuesIn(textRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that works: the new bytes land in `target` (the link's target where VrinF.ini is a
// link, which stays a link), with the old file's permissions, and nothing else appears.
constexpr int NewFileMode = -1;
constexpr int AnyMode = -2;

struct ReplaceRow {
    const char* name;
    std::function<void()> prepare;
    const char* target;
    bool staysLink;
    int mode;
};

void PrintTo(const ReplaceRow& row, std::ostream* out) {
    *out << row.name;
}

class SaveReplaces : public SettingsFolder, public ::testing::WithParamInterface<ReplaceRow> {};

TEST_P(SaveReplaces, WholeNewFileInPlaceOfTheOld) {
    const ReplaceRow& row = GetParam();
    row.prepare();
    std::set<std::string> expected = Listing();
    expected.insert(std::string("f ") + row.target);

    saveTurnFive();

    EXPECT_EQ(ReadBytes(row.target), TurnFiveBytes);
    EXPECT_EQ(Listing(), expected);
    struct stat link {};
    ASSERT_EQ(::lstat(SettingsFileName, &link), 0);
    EXPECT_EQ(S_ISLNK(link.st_mode), row.staysLink);
    struct stat file {};
    ASSERT_EQ(::stat(row.target, &file), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (row.mode == NewFileMode) {
        EXPECT_EQ(file.st_mode & 07777, 0666 & ~mask);
    } else if (row.mode != AnyMode) {
        EXPECT_EQ(file.st_mode & 07777, static_cast<mode_t>(row.mode));
    }
}

const ReplaceRow replaceRows[] = {
    {"NoFileYet", [] {}, "VrinF.ini", false, NewFileMode},
    {"LongerOldFileKeepsMode",
     [] {
         WriteBytes(SettingsFileName, std::string(200, 'q'));
         ASSERT_EQ(::chmod(SettingsFileName, 0600), 0);
     },
     "VrinF.ini", false, 0600},
    {"LinkIntoSubfolder",
     [] {
         ASSERT_EQ(::mkdir("sub", 0755), 0);
         WriteBytes("sub/real.ini", "old\r\n");
         ASSERT_EQ(::chmod("sub/real.ini", 0640), 0);
         ASSERT_EQ(::symlink("sub/real.ini", SettingsFileName), 0);
     },
     "sub/real.ini", true, 0640},
    {"DanglingLinkCreatesTarget",
     [] {
         ASSERT_EQ(::mkdir("sub", 0755), 0);
         ASSERT_EQ(::symlink("sub/new.ini", SettingsFileName), 0);
     },
     "sub/new.ini", true, AnyMode},
};

INSTANTIATE_TEST_SUITE_P(Files, SaveReplaces, ::testing::ValuesIn(replaceRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A save that cannot create the file: the message, everything left as it was, no temporary file.
struct RefusedRow {
    const char* name;
    std::function<void()> prepare;
    bool asNobody;
    const char* keptFile; // a file whose bytes must survive, or "" where there is none
    const char* kind;
    const char* message;    // the message starts with this
    bool needsRoot = false; // another user's file is needed
};

void PrintTo(const RefusedRow& row, std::ostream* out) {
    *out << row.name;
}

class SaveRefused : public SettingsFolder, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(SaveRefused, LeavesEverythingAsItWas) {
    const RefusedRow& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file of another user";
    }
    row.prepare();
    const std::set<std::string> before = Listing();
    const std::string kept = *row.keptFile ? ReadBytes(row.keptFile) : std::string();
    const auto step = [] {
        saveTurnFive();
        return std::string("saved");
    };

    const Outcome outcome = row.asNobody ? CaptureAsNobody(step) : Capture(step);

    EXPECT_EQ(outcome.kind, row.kind) << outcome.message << outcome.note;
    EXPECT_EQ(outcome.message.rfind(row.message, 0), 0u) << outcome.message;
    EXPECT_EQ(Listing(), before);
    if (*row.keptFile) {
        EXPECT_EQ(ReadBytes(row.keptFile), kept);
    }
}

const std::string OldBytes = DefaultSettingsBytes;

const RefusedRow refusedRows[] = {
    {"ReadOnlyFile",
     [] {
         GiveToNobody(".");
         WriteBytes(SettingsFileName, OldBytes);
         ASSERT_EQ(::chmod(SettingsFileName, 0444), 0);
     },
     true, "VrinF.ini", "FileCreateError", "Cannot create file \"VrinF.ini\""},
    {"ReadOnlyFolderNoFile", [] { ASSERT_EQ(::chmod(".", 0555), 0); }, true, "", "FileCreateError",
     "Cannot create file \"VrinF.ini\""},
    // A writable file in a folder without write access: writing it in place could leave half a
    // file behind, so the save fails like an uncreatable file instead.
    {"ReadOnlyFolderWritableFile",
     [] {
         WriteBytes(SettingsFileName, OldBytes);
         GiveToNobody(SettingsFileName);
         ASSERT_EQ(::chmod(SettingsFileName, 0644), 0);
         ASSERT_EQ(::chmod(".", 0555), 0);
     },
     true, "VrinF.ini", "FileCreateError", "Cannot create file \"VrinF.ini\""},
    {"ReadOnlyLinkTarget",
     [] {
         GiveToNobody(".");
         WriteBytes("real.ini", OldBytes);
         ASSERT_EQ(::chmod("real.ini", 0444), 0);
         ASSERT_EQ(::symlink("real.ini", SettingsFileName), 0);
     },
     true, "real.ini", "FileCreateError", "Cannot create file \"VrinF.ini\""},
    {"FolderOfThatName",
     [] {
         ASSERT_EQ(::mkdir(SettingsFileName, 0755), 0);
         WriteBytes("VrinF.ini/keep.txt", OldBytes);
     },
     false, "VrinF.ini/keep.txt", "FileCreateError",
     "Cannot create file \"VrinF.ini\". Is a directory"},
    {"FifoBehindLink",
     [] {
         ASSERT_EQ(::mkfifo("pipe", 0644), 0);
         ASSERT_EQ(::symlink("pipe", SettingsFileName), 0);
     },
     false, "", "FileCreateError", "Cannot create file \"VrinF.ini\". Not a regular file"},
    // Everyone may write the file, but in a sticky folder only its owner may replace it.
    {"OthersFileInStickyFolder",
     [] {
         ASSERT_EQ(::chmod(".", 01777), 0);
         WriteBytes(SettingsFileName, OldBytes);
         ASSERT_EQ(::chmod(SettingsFileName, 0666), 0);
     },
     true, "VrinF.ini", "FileCreateError",
     "Cannot create file \"VrinF.ini\". Operation not permitted", true},
};

INSTANTIATE_TEST_SUITE_P(Files, SaveRefused, ::testing::ValuesIn(refusedRows),
                         [](const auto& info) { return std::string(info.param.name); });

using FullDisk = SettingsFolder;

TEST_F(FullDisk, StreamWriteErrorKeepsOldFile) {
    ASSERT_EQ(::mkdir("disk", 0755), 0);
    const ScopedTmpfs disk("disk", "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root): " << disk.error();
    }
    const ScopedChdir onDisk("disk");
    WriteBytes(SettingsFileName, OldBytes);
    // Fill every free block, so that the new file can be created but not written.
    const int filler = ::open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    while (::write(filler, block.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(filler);
    const std::set<std::string> before = Listing();

    const Outcome outcome = Capture([] {
        saveTurnFive();
        return std::string("saved");
    });

    EXPECT_EQ(outcome.kind, "StreamWriteError") << outcome.message << outcome.note;
    EXPECT_EQ(outcome.message, "Stream write error. No space left on device");
    EXPECT_EQ(ReadBytes(SettingsFileName), OldBytes);
    EXPECT_EQ(Listing(), before);
}

} // namespace
} // namespace vrin::test
