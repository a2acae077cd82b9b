// SPDX-License-Identifier: MIT
// The careful file layer on POSIX: a new file appears under its name only once it is whole (made
// without a name, or under a temporary name where the file system cannot), a name taken meanwhile
// moves the finished file on, the layer's own leftovers go and nothing else does, and a read-only
// file is never replaced, also for root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Files.h"
#include "WorkingFolder.h"
#include "base/CarefulFile.h"
#include "base/CarefulFileTesting.h"
#include "base/Errors.h"

namespace vrin::test {
namespace {

// The names in the working folder, sorted, hidden ones included.
std::vector<std::string> Names(const std::string& folder = ".") {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Strings = std::vector<std::string>;

// Each test runs with both ways of making a new file.
class NewFile : public WorkingFolderTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        UseUnnamedFilesForTesting(GetParam());
    }
    void TearDown() override {
        UseUnnamedFilesForTesting(true);
        WorkingFolderTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Ways, NewFile, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(NewFile, TheFinalNameAppearsOnlyOnceTheFileIsWhole) {
    std::filesystem::create_directory("sub");
    for (const std::string& name : Strings{"Vrin001.Bmp", "sub/Vrin001.Bmp", path() + "/abs.bin"}) {
        std::vector<Strings> seen;
        const std::string folder = name.rfind('/') == std::string::npos
                                       ? std::string(".")
                                       : name.substr(0, name.rfind('/'));
        WriteNewFile(name, [&](ByteOutput& out) {
            out.Write("BM", 2);
            seen.push_back(Names(folder));
            out.Write(std::string(300000, 'x').data(), 300000);
            seen.push_back(Names(folder));
        });
        EXPECT_EQ(ReadBytes(name), "BM" + std::string(300000, 'x')) << name;
        for (const Strings& during : seen) {
            for (const std::string& entry : during) {
                // Unnamed: nothing new at all; named: only ".Vrin001.Bmp.<12 hex>.tmp".
                EXPECT_NE(entry, name.substr(name.rfind('/') + 1)) << name;
                if (entry != "sub" && entry != "Vrin001.Bmp") {
                    EXPECT_FALSE(GetParam()) << entry;
                    EXPECT_TRUE(IsTemporaryNameFor(entry, name.substr(name.rfind('/') + 1)))
                        << entry;
                }
            }
        }
    }
    EXPECT_EQ(Names(), (Strings{"Vrin001.Bmp", "abs.bin", "sub"}));
    EXPECT_EQ(Names("sub"), (Strings{"Vrin001.Bmp"}));
}

TEST_P(NewFile, ATakenNameIsNeverReplacedAndCostsNoWork) {
    WriteBytes("file", "theirs");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
    for (const std::string name : {"file", "folder", "dangling"}) {
        int runs = 0;
        EXPECT_THROW(WriteNewFile(name, [&](ByteOutput&) { ++runs; }), FileExistsError) << name;
        EXPECT_EQ(runs, 0) << name;
    }
    EXPECT_EQ(ReadBytes("file"), "theirs");
    EXPECT_EQ(Names(), (Strings{"dangling", "file", "folder"}));
}

// Another program takes the name while the bytes are made: the plain write fails without a trace,
// the write under a free name moves the finished file on, making the bytes once.
TEST_P(NewFile, ANameTakenWhileWritingMovesOnOrFailsCleanly) {
    EXPECT_THROW(WriteNewFile("a",
                              [](ByteOutput& out) {
                                  WriteBytes("a", "theirs");
                                  out.Write("ours", 4);
                              }),
                 FileExistsError);
    EXPECT_EQ(ReadBytes("a"), "theirs");
    EXPECT_EQ(Names(), (Strings{"a"}));

    const Strings wanted = {"n1", "n2", "n3", "n4"};
    size_t next = 0;
    int runs = 0;
    const std::string written =
        WriteNewFileUnderFreeName([&] { return wanted.at(next++); },
                                  [&](ByteOutput& out) {
                                      ++runs;
                                      WriteBytes("n1", "theirs");
                                      std::filesystem::create_directory("n2");
                                      out.Write("ours", 4);
                                  });
    EXPECT_EQ(written, "n3");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ReadBytes("n3"), "ours");
    EXPECT_EQ(ReadBytes("n1"), "theirs");
    EXPECT_EQ(Names(), (Strings{"a", "n1", "n2", "n3"}));
}

TEST_P(NewFile, AFailureLeavesNothing) {
    EXPECT_THROW(WriteNewFile("x",
                              [](ByteOutput& out) {
                                  out.Write(std::string(3 << 20, 'x').data(), 3 << 20);
                                  throw VrinError("stopped");
                              }),
                 VrinError);
    EXPECT_THROW(WriteNewFile("missing/x", "bytes"), FileCreateError);
    EXPECT_TRUE(Names().empty());
}

// A leftover of a killed run has exactly the layer's form; only those of the name written go.
const Strings othersKept = {
    ".VrinF.ini.0123456789AB.tmp", ".VrinF.ini.0123456789ab.tmp.x", ".VrinF.ini.012345.new",
    "..VrinF.ini.123456.new",      ".VrinF.ini.0123456789a.tmp",    ".Other.ini.0123456789ab.tmp",
    "VrinF.ini.0123456789ab.tmp",  ".VrinF.ini.0123456789abc.tmp",  ".VrinF.ini..tmp"};

TEST(TemporaryNames, OnlyTheExactFormIsOurs) {
    EXPECT_TRUE(IsTemporaryNameFor(".VrinF.ini.0123456789ab.tmp", "VrinF.ini"));
    EXPECT_TRUE(IsTemporaryNameFor(".c01.bmp.ffffffffffff.tmp", "c01.bmp"));
    for (const std::string& other : othersKept) {
        EXPECT_FALSE(IsTemporaryNameFor(other, "VrinF.ini")) << other;
    }
}

TEST_P(NewFile, LeftoversGoTheNextTimeTheNameIsWrittenAndNothingElse) {
    for (const std::string& other : othersKept) {
        WriteBytes(other, "keep");
    }
    WriteBytes(".VrinF.ini.00000000aaaa.tmp", "left");
    WriteBytes(".VrinF.ini.00000000bbbb.tmp", "left");
    // A live write of another program holds its temporary file locked: it stays.
    WriteBytes(".VrinF.ini.00000000cccc.tmp", "live");
    const int live = ::open(".VrinF.ini.00000000cccc.tmp", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ReplaceFile("VrinF.ini", "settings");
    ::close(live);
    EXPECT_EQ(ReadBytes("VrinF.ini"), "settings");
    Strings expected = othersKept;
    expected.push_back(".VrinF.ini.00000000cccc.tmp");
    expected.push_back("VrinF.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);

    // The named way of a new file cleans up after its own name the same way.
    WriteBytes(".Vrin001.Bmp.00000000aaaa.tmp", "left");
    WriteNewFile("Vrin001.Bmp", "BM");
    EXPECT_EQ(std::filesystem::exists(".Vrin001.Bmp.00000000aaaa.tmp"), GetParam());
}

// The temporary file of a replace lies beside the file, also for a bare name.
TEST(Replace, TheTemporaryNameLiesBesideTheFile) {
    WorkingFolder folder;
    std::filesystem::create_directory("sub");
    for (const std::string name : {"VrinF.ini", "sub/VrinF.ini"}) {
        WriteBytes(name, "old");
        ReplaceFile(name, "new");
        EXPECT_EQ(ReadBytes(name), "new");
    }
    EXPECT_EQ(Names(), (Strings{"VrinF.ini", "sub"}));
    EXPECT_EQ(Names("sub"), (Strings{"VrinF.ini"}));
}

// A file without any write permission bit stays, even for root, as rm and editors treat it.
TEST(Replace, AReadOnlyFileIsNotReplaced) {
    WorkingFolder folder;
    for (const mode_t mode : {0444, 0400, 0000}) {
        WriteBytes("VrinF.ini", "old");
        ASSERT_EQ(::chmod("VrinF.ini", mode), 0);
        try {
            ReplaceFile("VrinF.ini", "new");
            ADD_FAILURE() << "replaced a file of mode " << mode;
        } catch (const FileCreateError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot create file \"VrinF.ini\". Permission denied");
        }
        ::chmod("VrinF.ini", 0644);
        EXPECT_EQ(ReadBytes("VrinF.ini"), "old");
        EXPECT_EQ(Names(), (Strings{"VrinF.ini"}));
    }
    // With its write bit back the file is replaced, its mode kept.
    ASSERT_EQ(::chmod("VrinF.ini", 0644), 0);
    ReplaceFile("VrinF.ini", "new");
    struct stat info {};
    ASSERT_EQ(::stat("VrinF.ini", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadBytes("VrinF.ini"), "new");
}

} // namespace
} // namespace vrin::test
