// SPDX-License-Identifier: MIT
// The memory the program can still take, read from copies of the system's files: a folder that
// stands for "/" with proc/meminfo, proc/self/cgroup and the control groups' files under
// sys/fs/cgroup, laid out as cgroup v2, v1, both, or neither would have them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Files.h"
#include "WorkingFolder.h"
#include "base/SystemMemory.h"

namespace vrin {
namespace {

// Builds a small copy of the system's files for each row and checks how many bytes AvailableMemory
// reports from it. The rows write their files below "root" in the working folder, then the test
// asks twice, with the root spelled in two ways. The expected value is the smallest of
// MemAvailable and the room, limit less use, of the control groups that apply to the process. A
// last test reads the real system instead.
constexpr int64_t MiB = 1024 * 1024;

// MemAvailable of 4096 MiB.
const char* const Meminfo = "MemTotal:       16777216 kB\n"
                            "MemFree:         1048576 kB\n"
                            "MemAvailable:    4194304 kB\n"
                            "Buffers:           65536 kB\n";

struct MemoryRow {
    const char* name;
    // The content is written as it stands, so a row that needs a line end, or a missing one, has
    // to spell it out.
    std::map<std::string, std::string> files; // path below the root: content
    // In bytes. No value means that nothing usable could be read, which differs from 0: a group
    // using 101 MiB of its 100 has 0 left, not -1 MiB.
    std::optional<int64_t> expected;
};

void PrintTo(const MemoryRow& row, std::ostream* out) {
    *out << row.name;
}

// The form of a control group's number file, plain bytes and a line end: Mib(24) gives
// "25165824\n".
std::string Mib(int64_t mebibytes) {
    return std::to_string(mebibytes * MiB) + "\n";
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one of WorkingFolderTest.
class AvailableMemoryTest : public test::WorkingFolderTest,
                            public ::testing::WithParamInterface<MemoryRow> {};

TEST_P(AvailableMemoryTest, IsTheSmallestRoomThatCanBeRead) {
    // Inside this loop "path" is the row's file and hides the fixture's path(), which is used
    // again further down.
    for (const auto& [path, content] : GetParam().files) {
        std::filesystem::create_directories(std::filesystem::path("root/" + path).parent_path());
        test::WriteBytes("root/" + path, content);
    }
    // Row Nothing has no files, so the loop made no folder; here the root exists but is empty. For
    // the other rows this changes nothing.
    std::filesystem::create_directories("root");
    EXPECT_EQ(AvailableMemory("root"), GetParam().expected);
    // An absolute root with a slash at its end has to give the same answer as the relative one
    // without.
    EXPECT_EQ(AvailableMemory(path() + "/root/"), GetParam().expected);
}

// The path from the "0::" line of proc/self/cgroup is looked up below this, and its parent groups
// count too. Where v1 is mounted as well, the v2 tree lies in "unified/" below it.
const std::string V2 = "sys/fs/cgroup/";
// Here the path comes from the line whose controller list names memory, also as one of several, as
// in "3:cpuset,memory:/jobs".
const std::string V1 = "sys/fs/cgroup/memory/";

// V2Limit leaves 1024 - 24 = 1000 MiB, below the 4096 of Meminfo. In V2LimitAbove the process's
// own group says "max" and sets no bound, so its parent decides with 512 - 112 = 400.
// HybridUnifiedLimit has 800 in v1 and 700 in v2, and the smaller wins. A limit without a readable
// use counts in full. In MalformedGroupLines the 10 MiB limit at the top of v1 would show up if
// "4:memory", which has no path, were taken for the top group.
INSTANTIATE_TEST_SUITE_P(
    Rows, AvailableMemoryTest,
    ::testing::Values(
        MemoryRow{"Nothing", {}, std::nullopt},
        MemoryRow{"MeminfoAlone", {{"proc/meminfo", Meminfo}}, 4096 * MiB},
        MemoryRow{"NoGroupOfTheProcess",
                  {{"proc/meminfo", Meminfo}, {"proc/self/cgroup", "0::/a\n"}},
                  4096 * MiB},
        MemoryRow{"V2Limit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
                   {V2 + "user.slice/app.scope/memory.max", Mib(1024)},
                   {V2 + "user.slice/app.scope/memory.current", Mib(24)}},
                  1000 * MiB},
        MemoryRow{"V2NoLimit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", "max\n"},
                   {V2 + "app/memory.current", Mib(24)}},
                  4096 * MiB},
        MemoryRow{"V2LimitAbove",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/user.slice/app.scope\n"},
                   {V2 + "user.slice/app.scope/memory.max", "max\n"},
                   {V2 + "user.slice/app.scope/memory.current", Mib(24)},
                   {V2 + "user.slice/memory.max", Mib(512)},
                   {V2 + "user.slice/memory.current", Mib(112)}},
                  400 * MiB},
        MemoryRow{"V2GroupOfTheMount", // a container's own group, seen as "/"
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/\n"},
                   {V2 + "memory.max", Mib(300)},
                   {V2 + "memory.current", Mib(100)}},
                  200 * MiB},
        MemoryRow{"V2UsedBeyondItsLimit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", Mib(100)},
                   {V2 + "app/memory.current", Mib(101)}},
                  0},
        MemoryRow{"V1Limit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "9:name=systemd:/\n8:pids:/\n4:memory:/jobs/one\n0::/\n"},
                   {V1 + "jobs/one/memory.limit_in_bytes", Mib(512)},
                   {V1 + "jobs/one/memory.usage_in_bytes", Mib(12)},
                   {V1 + "memory.limit_in_bytes", "9223372036854771712\n"},
                   {V1 + "memory.usage_in_bytes", Mib(9000)}},
                  500 * MiB},
        MemoryRow{"V1AmongOtherControllers",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "3:cpuset,memory:/jobs\n"},
                   {V1 + "jobs/memory.limit_in_bytes", Mib(256)},
                   {V1 + "jobs/memory.usage_in_bytes", Mib(6)}},
                  250 * MiB},
        MemoryRow{"V1Unlimited",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "4:memory:/jobs\n"},
                   {V1 + "jobs/memory.limit_in_bytes", "9223372036854771712\n"},
                   {V1 + "jobs/memory.usage_in_bytes", Mib(6)}},
                  4096 * MiB},
        MemoryRow{"HybridUnifiedLimit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "4:memory:/jobs\n0::/jobs\n"},
                   {V1 + "jobs/memory.limit_in_bytes", Mib(800)},
                   {V1 + "jobs/memory.usage_in_bytes", Mib(0)},
                   {V2 + "unified/jobs/memory.max", Mib(700)},
                   {V2 + "unified/jobs/memory.current", Mib(0)}},
                  700 * MiB},
        MemoryRow{"MeminfoTheSmallest",
                  {{"proc/meminfo", "MemAvailable:      102400 kB\n"},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", Mib(1024)},
                   {V2 + "app/memory.current", Mib(0)}},
                  100 * MiB},
        MemoryRow{"LimitWithoutItsUse",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", Mib(1024)}},
                  1024 * MiB},
        // What cannot be read as a number is left out, never taken as 0 or as a part of it.
        MemoryRow{"MalformedLimit",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", "12x\n"},
                   {V2 + "app/memory.current", Mib(0)}},
                  4096 * MiB},
        MemoryRow{"LimitBeyond63Bits",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "0::/app\n"},
                   {V2 + "app/memory.max", "99999999999999999999\n"},
                   {V2 + "app/memory.current", Mib(0)}},
                  4096 * MiB},
        MemoryRow{"MalformedMeminfo",
                  {{"proc/meminfo", "MemAvailable:    lots kB\nMemFree: 12 kB\n"}},
                  std::nullopt},
        MemoryRow{
            "MeminfoWithoutUnit", {{"proc/meminfo", "MemAvailable: 4194304\n"}}, std::nullopt},
        MemoryRow{"MalformedGroupLines",
                  {{"proc/meminfo", Meminfo},
                   {"proc/self/cgroup", "garbage\n4:memory\n0::relative\n\n"},
                   {V1 + "memory.limit_in_bytes", Mib(10)}},
                  4096 * MiB}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's own files are read where no root is given: a Linux system has MemAvailable.
TEST(SystemMemoryTest, TheSystemsOwnFilesAreRead) {
    const std::optional<int64_t> available = AvailableMemory();
    // ASSERT ends the test here if there is no value, since reading an empty optional below would
    // be undefined.
    ASSERT_TRUE(available.has_value());
    // The amount depends on the machine, and 0 is a valid answer for a group that has used up its
    // limit.
    EXPECT_GE(*available, 0);
}

} // namespace
} // namespace vrin
