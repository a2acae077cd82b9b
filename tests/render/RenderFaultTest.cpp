// SPDX-License-Identifier: MIT
// The real vrin-render on a failing disk: one call of the careful file layer fails, at every
// moment in turn (each write, flush, link and rename of the file and of its folder, on
// both ways of making a new file, and when --force replaces a file). Every run either succeeds
// with the whole file or fails with exit code 1 and a message naming the file and the disk's
// error; a new file is then absent, a replaced one the old file or the new, whole, and no
// temporary file is left.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Files.h"
#include "Programs.h"
#include "WorkingFolder.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

struct FaultRow {
    const char* name;
    const char* call;
    int error;
    bool temporaryNames; // O_TMPFILE refused, as on a file system without it
    bool replace;        // --force over an existing file
    bool failureShows;   // false: the layer takes another way and the save succeeds
};

void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

class FaultTest : public test::WorkingFolderTest, public ::testing::WithParamInterface<FaultRow> {
  protected:
    test::ProgramRun Render(const char* fault) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        environment.insert("LD_PRELOAD", VRIN_FAULTY_DISK);
        environment.insert("ASAN_OPTIONS",
                           environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        environment.insert("VRIN_TEST_FAULT", fault);
        environment.insert("VRIN_TEST_FAULT_LOG", QString::fromStdString(log_));
        if (GetParam().temporaryNames) {
            environment.insert("VRIN_TEST_NO_UNNAMED_FILES", "1");
        }
        // A bitmap of several pieces, so that a write can fail part-way through the file.
        QStringList arguments{"-c",  "1",      "-s", "640x480", "-f",
                              "bmp", "--seed", "5",  "-o",      "out.bmp"};
        if (GetParam().replace) {
            arguments << "--force";
        }
        return test::RunProgram(VRIN_RENDER, arguments, environment);
    }
    // The names in the working folder, the log's folder aside.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename() != "log") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    void SetUp() override {
        test::WorkingFolderTest::SetUp();
        fs::create_directory("log");
        log_ = fs::absolute("log/fault").string();
    }
    std::string log_; // where the disk notes the fault it made, outside the working folder
};

TEST_P(FaultTest, LeavesTheFileWholeOrAbsentAndSaysSo) {
    const FaultRow& row = GetParam();
    const std::string old = "the old file\n";
    const test::ProgramRun clean = Render("");
    ASSERT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    const std::string made = test::ReadBytes("out.bmp");
    fs::remove("out.bmp");

    int reached = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE(std::string(row.call) + " #" + std::to_string(n));
        fs::remove(log_);
        if (row.replace) {
            test::WriteBytes("out.bmp", old);
        } else {
            fs::remove("out.bmp");
        }
        const std::string fault =
            std::string(row.call) + ":" + std::to_string(n) + ":" + std::to_string(row.error);
        const test::ProgramRun run = Render(fault.c_str());
        const bool hit = fs::exists(log_);
        const std::string err = run.err.toStdString();
        EXPECT_EQ(Names().size(), fs::exists("out.bmp") ? 1u : 0u) << "no temporary file";
        if (run.exitCode == 0) {
            EXPECT_TRUE(!hit || !row.failureShows) << "a failure reported as success";
            EXPECT_TRUE(test::ReadBytes("out.bmp") == made) << "the file is whole";
        } else {
            EXPECT_TRUE(hit && row.failureShows) << err;
            EXPECT_EQ(run.exitCode, 1) << err;
            EXPECT_NE(err.find("\"out.bmp\""), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(row.error)), std::string::npos) << err;
            if (row.replace) {
                const std::string now = test::ReadBytes("out.bmp");
                EXPECT_TRUE(now == old || now == made) << "the old file or the new, whole";
            } else {
                EXPECT_FALSE(fs::exists("out.bmp")) << "no partial file";
            }
        }
        if (!hit) {
            break;
        }
        reached = n;
    }
    EXPECT_GT(reached, 0) << "the fault was never reached";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FaultTest,
    ::testing::Values(FaultRow{"NewWrite", "write", ENOSPC, false, false, true},
                      FaultRow{"NewFlush", "fsync", EIO, false, false, true},
                      FaultRow{"NewLink", "linkat", EIO, false, false, true},
                      FaultRow{"NamedWrite", "write", ENOSPC, true, false, true},
                      FaultRow{"NamedFlush", "fsync", EIO, true, false, true},
                      FaultRow{"NamedRename", "renameat2", EIO, true, false, true},
                      // A file system that cannot rename without replacing: a link instead.
                      FaultRow{"NamedRenameUnsupported", "renameat2", EINVAL, true, false, false},
                      FaultRow{"ReplaceWrite", "write", ENOSPC, false, true, true},
                      FaultRow{"ReplaceFlush", "fsync", EIO, false, true, true},
                      FaultRow{"ReplaceRename", "renameat", EIO, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
