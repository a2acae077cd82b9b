// SPDX-License-Identifier: MIT
// How vrin-render ends where it cannot finish. Standard output that takes nothing (a full disk)
// is an error, never a silent loss of the help or the list. Stopped part-way through a series,
// as a user stops it: Ctrl-C, a kill from a
// script or the session ending (SIGINT, SIGTERM, SIGHUP) make it finish nothing new, say so and
// end with 128 + the signal's number; SIGKILL gives it no say at all. Either way every file
// under a final name is whole (the same bytes as a run of the same series that was not
// stopped), no temporary file is left, and the run made again with --force completes.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "WorkingFolder.h"

namespace vrin {
namespace {

namespace fs = std::filesystem;

// The series: long enough that it is still running when the first file appears. The files are
// named by their flake numbers, which a shorter run of the same seed shares.
const std::vector<std::string> Series = {"-c",  "200",    "-s", "1000x800", "-f",
                                         "bmp", "--seed", "7",  "-o",       "{number}.bmp"};

// Starts vrin-render without a display, its standard error into `errFile`, its standard output
// into `outFile`; with `ignored`, that signal ignored, as nohup starts a program.
pid_t Start(const std::vector<std::string>& arguments, const std::string& errFile,
            const std::string& outFile = "/dev/null", int ignored = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (ignored != 0) {
            std::signal(ignored, SIG_IGN);
        }
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        std::FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        std::FILE* out = std::freopen(outFile.c_str(), "w", stdout);
        if (err == nullptr || out == nullptr) {
            ::_exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(VRIN_RENDER)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(VRIN_RENDER, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Polls until `done` holds or two minutes have passed; false on the timeout.
template <class Condition> bool PollFor(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The wait status of the program once it has ended, killing it where it does not end in time.
int WaitFor(pid_t pid) {
    int status = 0;
    if (!PollFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "vrin-render did not end after the signal";
    }
    return status;
}

// The names in the working folder with their bytes.
std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("log-", 0) != 0) {
            files[name] = test::ReadBytes(name);
        }
    }
    return files;
}

struct StopRow {
    const char* name;
    int signal;
    int exitCode; // -1: ended by the signal itself
};

void PrintTo(const StopRow& row, std::ostream* out) {
    *out << row.name;
}

class StopTest : public test::WorkingFolderTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopTest, LeavesOnlyWholeFilesAndTheRunCanBeMadeAgain) {
    const StopRow& row = GetParam();
    const pid_t pid = Start(Series, "log-err");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PollFor([] { return !Files().empty(); }));
    ASSERT_EQ(::kill(pid, row.signal), 0);
    const int status = WaitFor(pid);
    const std::string err = test::ReadBytes("log-err");
    if (row.exitCode < 0) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), row.signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), row.exitCode) << err;
    }
    const std::map<std::string, std::string> kept = Files();
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), 200u) << "the run was stopped";

    // The same series again, shorter, replacing what is there and listing its files in order:
    // the files kept are its first ones, each with the bytes of a run that was not stopped.
    std::vector<std::string> again = Series;
    again[1] = std::to_string(kept.size() + 2);
    again.push_back("--force");
    again.push_back("--list");
    const int rerunStatus = WaitFor(Start(again, "log-again", "log-list"));
    ASSERT_TRUE(WIFEXITED(rerunStatus) && WEXITSTATUS(rerunStatus) == 0)
        << test::ReadBytes("log-again");
    std::vector<std::string> listed;
    const std::string list = test::ReadBytes("log-list");
    for (size_t at = 0; at < list.size();) {
        const size_t tab = list.find('\t', at);
        const size_t end = list.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        listed.push_back(list.substr(at, tab - at));
        at = end + 1;
    }
    ASSERT_EQ(listed.size(), kept.size() + 2);
    const std::map<std::string, std::string> made = Files();
    EXPECT_EQ(made.size(), kept.size() + 2) << "no temporary file";
    std::string names;
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept.count(listed[i]), 1u) << "only the first files of the series: " << listed[i];
        EXPECT_TRUE(made.at(listed[i]) == kept.at(listed[i])) << listed[i] << " was not whole";
        names += " " + listed[i];
    }
    if (row.exitCode >= 0) {
        EXPECT_EQ(err, "vrin-render: stopped by " + std::string(row.name) +
                           "; no file is left partly written\n"
                           "vrin-render: written before the stop, whole:" +
                           names + "\n");
    }
}

// nohup: a hang-up that the program was started to ignore does not stop the series.
class HangUpTest : public test::WorkingFolderTest {};

TEST_F(HangUpTest, AnIgnoredOneLeavesTheSeriesRunning) {
    const std::vector<std::string> series = {"-c",  "200",    "-s", "400x300", "-f",
                                             "bmp", "--seed", "7",  "-o",      "{number}.bmp"};
    const pid_t pid = Start(series, "log-err", "/dev/null", SIGHUP);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PollFor([] { return !Files().empty(); }));
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << test::ReadBytes("log-err");
    EXPECT_EQ(WEXITSTATUS(status), 0) << test::ReadBytes("log-err");
    EXPECT_EQ(Files().size(), 200u);
}

struct OutputRow {
    const char* name;
    std::vector<std::string> arguments;
    const char* err; // the whole of standard error
};

void PrintTo(const OutputRow& row, std::ostream* out) {
    *out << row.name;
}

class FullOutputTest : public test::WorkingFolderTest,
                       public ::testing::WithParamInterface<OutputRow> {};

TEST_P(FullOutputTest, IsAFailureThatSaysSo) {
    const int status = WaitFor(Start(GetParam().arguments, "log-err", "/dev/full"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(test::ReadBytes("log-err"), GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FullOutputTest,
    ::testing::Values(
        OutputRow{"Help",
                  {"--help"},
                  "vrin-render: Cannot write to standard output: No space left on device\n"},
        OutputRow{"Version",
                  {"--version"},
                  "vrin-render: Cannot write to standard output: No space left on device\n"},
        OutputRow{"List",
                  {"-c", "2", "--seed", "1", "-s", "16x16", "-o", "x{n}.svg", "--list"},
                  "vrin-render: Cannot write the list to standard output: No space left on "
                  "device\nvrin-render: written before the failure, whole: x1.svg\n"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Signals, StopTest,
                         ::testing::Values(StopRow{"SIGINT", SIGINT, 130},
                                           StopRow{"SIGTERM", SIGTERM, 143},
                                           StopRow{"SIGHUP", SIGHUP, 129},
                                           StopRow{"SIGKILL", SIGKILL, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
