// SPDX-License-Identifier: MIT
// The careful file layer on the Win32 file API, and what stands on it: the settings file and the
// bitmap names and files. Each test runs in a fresh temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "flake/FlakeSettings.h"
#include "flake/SettingsFile.h"
#include "output/BitmapFile.h"
#include "output/BitmapNames.h"
#include "output/BmpWriter.h"
#include "win32/WinApi.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

class FileLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("vrin-files-" + std::to_string(GetCurrentProcessId()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(folder_);
    }

    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The names in the working folder.
    static std::vector<std::string> names() {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(".")) {
            found.push_back(entry.path().filename().string());
        }
        return found;
    }
    template <class Error, class Call> static std::string messageOf(Call call) {
        try {
            call();
        } catch (const Error& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error of the expected kind";
        return std::string();
    }

  private:
    fs::path previous_;
    fs::path folder_;
};

// A reason from the system, on one line and without the full stop the error box adds.
void expectMessage(const std::string& message, const std::string& start) {
    EXPECT_EQ(message.rfind(start, 0), 0u) << message;
    ASSERT_GT(message.size(), start.size()) << message;
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
    EXPECT_NE(message.back(), '.') << message;
}

TEST_F(FileLayer, WriteNewFileCreatesOnlyWhereTheNameIsFree) {
    WriteNewFile("Vrin001.Bmp", std::string("BM\0\x01", 4));
    EXPECT_EQ(read("Vrin001.Bmp"), std::string("BM\0\x01", 4));
    EXPECT_THROW(WriteNewFile("Vrin001.Bmp", "other"), FileExistsError);
    EXPECT_THROW(WriteNewFile("VRIN001.BMP", "other"), FileExistsError); // case is ignored
    EXPECT_EQ(read("Vrin001.Bmp"), std::string("BM\0\x01", 4));
    fs::create_directory("Vrin002.Bmp");
    EXPECT_THROW(WriteNewFile("Vrin002.Bmp", "other"), FileExistsError);
    expectMessage(messageOf<FileCreateError>([] { WriteNewFile("missing\\Vrin003.Bmp", "x"); }),
                  "Cannot create file \"missing\\Vrin003.Bmp\". ");
}

TEST_F(FileLayer, ReplaceFileSwapsTheWholeFileAndLeavesNoTemporary) {
    ReplaceFile("VrinF.ini", "first\r\n");
    ReplaceFile("VrinF.ini", "second\r\n");
    EXPECT_EQ(read("VrinF.ini"), "second\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"VrinF.ini"});
}

TEST_F(FileLayer, ReplaceFileRefusesAFolderAndAReadOnlyFile) {
    fs::create_directory("VrinF.ini");
    EXPECT_EQ(messageOf<FileCreateError>([] { ReplaceFile("VrinF.ini", "x"); }),
              "Cannot create file \"VrinF.ini\". Is a directory");
    EXPECT_TRUE(fs::is_directory("VrinF.ini"));

    write("Locked.ini", "old");
    SetFileAttributesW(L"Locked.ini", FILE_ATTRIBUTE_READONLY);
    expectMessage(messageOf<FileCreateError>([] { ReplaceFile("Locked.ini", "new"); }),
                  "Cannot create file \"Locked.ini\". ");
    EXPECT_EQ(read("Locked.ini"), "old");
    EXPECT_EQ(names().size(), 2u); // the folder and the locked file, no temporary
}

// A new file is written under a temporary name of ours beside it and moved to its name whole.
TEST_F(FileLayer, ANewFileAppearsUnderItsNameOnlyWhenWhole) {
    std::vector<std::vector<std::string>> seen;
    WriteNewFile("Vrin001.Bmp", [&](ByteOutput& out) {
        out.Write("BM", 2);
        seen.push_back(names());
        out.Write(std::string(300000, 'x').data(), 300000);
        seen.push_back(names());
    });
    EXPECT_EQ(read("Vrin001.Bmp"), "BM" + std::string(300000, 'x'));
    for (const auto& during : seen) {
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(IsTemporaryNameFor(during[0], "Vrin001.Bmp")) << during[0];
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Vrin001.Bmp"});

    // A name another program takes meanwhile: the plain write fails and leaves only theirs, the
    // write under a free name moves the finished file on, making its bytes once.
    EXPECT_THROW(WriteNewFile("a.bin",
                              [](ByteOutput& out) {
                                  write("a.bin", "theirs");
                                  out.Write("ours", 4);
                              }),
                 FileExistsError);
    EXPECT_EQ(read("a.bin"), "theirs");
    const std::vector<std::string> wanted = {"n1.bin", "n2.bin", "n3.bin"};
    size_t next = 0;
    int runs = 0;
    EXPECT_EQ(WriteNewFileUnderFreeName([&] { return wanted.at(next++); },
                                        [&](ByteOutput& out) {
                                            ++runs;
                                            write("n1.bin", "theirs");
                                            fs::create_directory("n2.bin");
                                            out.Write("ours", 4);
                                        }),
              "n3.bin");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(read("n3.bin"), "ours");
    EXPECT_EQ(read("n1.bin"), "theirs");
    EXPECT_EQ(names().size(), 5u) << "no temporary file stays";
}

// Leftovers of killed runs (exactly our form, for the name written) go at its next write; other
// files stay, and so does the temporary file of a write still in progress (held open).
TEST_F(FileLayer, LeftoversGoTheNextTimeTheNameIsWritten) {
    const std::vector<std::string> kept = {".VrinF.ini.0123456789AB.tmp", ".VrinF.ini.012345.new",
                                           ".Other.ini.0123456789ab.tmp",
                                           "VrinF.ini.0123456789ab.tmp"};
    for (const std::string& name : kept) {
        write(name, "keep");
    }
    write(".VrinF.ini.00000000aaaa.tmp", "left");
    write(".VrinF.ini.00000000cccc.tmp", "live");
    const HANDLE live = CreateFileW(L".VrinF.ini.00000000cccc.tmp", GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(live, INVALID_HANDLE_VALUE);
    ReplaceFile("VrinF.ini", "settings");
    CloseHandle(live);
    EXPECT_EQ(read("VrinF.ini"), "settings");
    EXPECT_FALSE(fs::exists(".VrinF.ini.00000000aaaa.tmp"));
    EXPECT_TRUE(fs::exists(".VrinF.ini.00000000cccc.tmp"));
    for (const std::string& name : kept) {
        EXPECT_EQ(read(name), "keep") << name;
    }

    write(".Vrin001.Bmp.00000000aaaa.tmp", "left");
    WriteNewFile("Vrin001.Bmp", "BM");
    EXPECT_FALSE(fs::exists(".Vrin001.Bmp.00000000aaaa.tmp"));
    EXPECT_EQ(names().size(), kept.size() + 3);
}

// The settings file is read with other writers shut out: where someone holds it open for writing,
// the read is refused instead of taking a file that changes under it.
TEST_F(FileLayer, ReadWholeFileSharesTheFileWithReadersOnly) {
    write("VrinF.ini", "0\r\n");
    const HANDLE writer =
        CreateFileW(L"VrinF.ini", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    expectMessage(messageOf<FileOpenError>([] { ReadWholeFile("VrinF.ini", 100); }),
                  "Cannot open file \"VrinF.ini\". ");
    CloseHandle(writer);
    const HANDLE reader =
        CreateFileW(L"VrinF.ini", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadWholeFile("VrinF.ini", 100), "0\r\n");
    CloseHandle(reader);
}

TEST_F(FileLayer, ReadWholeFileTakesRegularFilesWithinTheLimitOnly) {
    write("VrinF.ini", std::string(100, '7'));
    EXPECT_EQ(ReadWholeFile("VrinF.ini", 100), std::string(100, '7'));
    EXPECT_THROW(ReadWholeFile("VrinF.ini", 99), FileTooLargeError);
    fs::create_directory("Folder.ini");
    EXPECT_EQ(messageOf<FileOpenError>([] { ReadWholeFile("Folder.ini", 100); }),
              "Cannot open file \"Folder.ini\". Is a directory");
    // A device is refused before it is opened, so nothing waits on it.
    EXPECT_EQ(messageOf<FileOpenError>([] { ReadWholeFile("NUL", 100); }),
              "Cannot open file \"NUL\". Not a regular file");
    expectMessage(messageOf<FileOpenError>([] { ReadWholeFile("Missing.ini", 100); }),
                  "Cannot open file \"Missing.ini\". ");
}

TEST_F(FileLayer, ExistenceTestsTellFilesFromFoldersAndDevices) {
    write("File.ini", "x");
    fs::create_directory("Folder.ini");
    EXPECT_TRUE(RegularFileExists("File.ini"));
    EXPECT_FALSE(RegularFileExists("Folder.ini"));
    EXPECT_FALSE(RegularFileExists("Missing.ini"));
    EXPECT_FALSE(RegularFileExists("NUL"));
    EXPECT_TRUE(NameExists("File.ini"));
    EXPECT_TRUE(NameExists("Folder.ini"));
    EXPECT_FALSE(NameExists("Missing.ini"));
}

TEST_F(FileLayer, SettingsFileRoundTrip) {
    FlakeSettings saved;
    SaveSettingsFile(saved);
    EXPECT_EQ(read("VrinF.ini"), "0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n");
    saved.Turn.SetValue(12);
    saved.BgColor.SetItemIndex(3);
    SaveSettingsFile(saved);
    FlakeSettings loaded;
    EXPECT_EQ(LoadSettingsFile(loaded), SettingsLines(saved));
    EXPECT_EQ(loaded.Turn.GetValue(), 12);
    EXPECT_EQ(loaded.BgColor.ItemIndex(), 3);
}

TEST_F(FileLayer, BitmapNamesSkipEverythingThatHoldsAName) {
    write("Vrin001.Bmp", "x");
    fs::create_directory("Vrin002.Bmp");
    write("vrin003.bmp", "x"); // the file system ignores case
    EXPECT_EQ(NextBitmapName(), "Vrin004.Bmp");
    // A number found free and taken meanwhile moves the write on instead of overwriting.
    EXPECT_EQ(WriteBitmapFile("new", 3), "Vrin004.Bmp");
    EXPECT_EQ(read("vrin003.bmp"), "x");
    EXPECT_EQ(read("Vrin004.Bmp"), "new");
}

TEST(BmpOnWindows, HeaderAndBottomUpRows) {
    // 2 x 2: top row red, blue; bottom row green, white (0x00RRGGBB).
    const uint32_t pixels[] = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    const std::string bmp = BmpBytes({pixels, 2, 2, 2}, 24);
    ASSERT_EQ(bmp.size(), 54u + 2 * 8);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[22]), 2); // height positive: rows bottom-up
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    // The first stored row is the bottom one: green, then white, as blue-green-red bytes.
    EXPECT_EQ(bmp.substr(54, 6), std::string("\x00\xFF\x00\xFF\xFF\xFF", 6));
}

} // namespace
} // namespace vrin
