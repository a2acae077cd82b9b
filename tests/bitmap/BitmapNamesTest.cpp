// SPDX-License-Identifier: MIT
// SplitPart, ZeroPad and the search for the next free bitmap name.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

#include "Files.h"
#include "Images.h"
#include "Privileges.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "output/BitmapFile.h"
#include "output/BitmapNames.h"

namespace vrin {
namespace {

// Checks how bitmap names are formed, how the next free one is found, and how WriteBitmapFile puts
// bytes under such a name. Tables drive the text helpers and the name search, with one row per
// case. The tests that touch files first make a WorkingFolder, because the names are relative and
// land in the current folder. The search and the write are tested apart, since a name found free
// can be taken before it is written.
struct SplitRow {
    const char* name;
    const char* text;
    const char* separator;
    const char* minus; // selector "-"
    const char* plus;  // selector "+"
};

void PrintTo(const SplitRow& row, std::ostream* out) {
    *out << row.name;
}

class SplitPartTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitPartTest, GivesThePartsBeforeAndAfterTheFirstSeparator) {
    const SplitRow& row = GetParam();
    EXPECT_EQ(SplitPart(row.text, row.separator, "-"), row.minus);
    EXPECT_EQ(SplitPart(row.text, row.separator, "+"), row.plus);
    // The selector has to match as a whole: "+-" and "- " begin with a valid one and still give an
    // empty result.
    for (const char* other : {"", "*", "+-", "- ", "x"}) {
        EXPECT_EQ(SplitPart(row.text, row.separator, other), "") << "selector '" << other << "'";
    }
}

// Without the separator the front part is empty, and the back part loses one character fewer than
// the separator is long: "320" with "*" stays whole, "abcd" with "xy" becomes "bcd". Only the
// first separator splits, so "12*34*56" keeps "34*56" behind it.
INSTANTIATE_TEST_SUITE_P(
    Rows, SplitPartTest,
    ::testing::Values(SplitRow{"Small", "320*240", "*", "320", "240"},
                      SplitRow{"Largest", "1600*1200", "*", "1600", "1200"},
                      SplitRow{"TwoSeparators", "12*34*56", "*", "12", "34*56"},
                      SplitRow{"SeparatorFirst", "*240", "*", "", "240"},
                      SplitRow{"SeparatorLast", "320*", "*", "320", ""},
                      SplitRow{"NoSeparator", "320", "*", "", "320"},
                      SplitRow{"LongSeparatorMissing", "abcd", "xy", "", "bcd"},
                      SplitRow{"LongSeparatorFound", "ab--cd--e", "--", "ab", "cd--e"},
                      SplitRow{"EmptySeparator", "abc", "", "", "abc"},
                      SplitRow{"EmptyText", "", "*", "", ""},
                      SplitRow{"OnlySeparator", "*", "*", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct PadRow {
    const char* name;
    int32_t number;
    int32_t width;
    const char* result;
};

void PrintTo(const PadRow& row, std::ostream* out) {
    *out << row.name;
}

class ZeroPadTest : public ::testing::TestWithParam<PadRow> {};

TEST_P(ZeroPadTest, PutsAtMostSixZerosInFront) {
    const PadRow& row = GetParam();
    EXPECT_EQ(ZeroPad(row.number, row.width), row.result);
}

// The zeros fill up to the width, counting a minus sign as a character, but there are six at most.
// For 5 at width 10 nine are missing and six are put, giving "0000005"; for -5 at width 3 one goes
// before the sign, "0-5". A number already wide enough is never shortened.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZeroPadTest,
    ::testing::Values(PadRow{"One", 1, 3, "001"}, PadRow{"FortyTwo", 42, 3, "042"},
                      PadRow{"ThreeDigits", 999, 3, "999"}, PadRow{"FourDigits", 1000, 3, "1000"},
                      PadRow{"Zero", 0, 3, "000"}, PadRow{"ZeroBeforeSign", -5, 3, "0-5"},
                      PadRow{"SixZerosAtMost", 5, 10, "0000005"}, PadRow{"WidthZero", 7, 0, "7"},
                      PadRow{"NegativeWidth", 7, -4, "7"},
                      PadRow{"Lowest", INT32_MIN, 20, "000000-2147483648"},
                      PadRow{"Highest", INT32_MAX, INT32_MAX, "0000002147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapName, IsVrinThePaddedNumberAndBmp) {
    EXPECT_EQ(BitmapName(1), "Vrin001.Bmp");
    EXPECT_EQ(BitmapName(42), "Vrin042.Bmp");
    EXPECT_EQ(BitmapName(1000), "Vrin1000.Bmp");
}

// What the folder holds before the first search.
enum class Held { File, Folder, DanglingLink };

struct NamingRow {
    const char* name;
    // Number and kind of each entry made beforehand; BitmapName turns the number into the name.
    std::vector<std::pair<int32_t, Held>> present;
    const char* first;  // the name found first
    const char* second; // the name found once the first holds a file
};

void PrintTo(const NamingRow& row, std::ostream* out) {
    *out << row.name;
}

class NextBitmapNameTest : public ::testing::TestWithParam<NamingRow> {};

TEST_P(NextBitmapNameTest, TakesTheFirstFreeNumberFromOneUp) {
    const NamingRow& row = GetParam();
    test::WorkingFolder folder;
    for (const auto& [number, held] : row.present) {
        const std::string name = BitmapName(number);
        switch (held) {
        case Held::File:
            test::WriteBytes(name, "x");
            break;
        case Held::Folder:
            std::filesystem::create_directory(name);
            break;
        case Held::DanglingLink:
            // The target does not exist, so a check that follows links would call this name free.
            // If the link cannot be made the test stops, as the row would then prove nothing.
            ASSERT_EQ(::symlink("nowhere", name.c_str()), 0);
            break;
        }
    }
    const std::string first = NextBitmapName();
    EXPECT_EQ(first, row.first);
    // Filling the found name makes the second search pass it: with 1 and 3 taken, the first gives
    // 2 and the second 4.
    test::WriteBytes(first, "x");
    EXPECT_EQ(NextBitmapName(), row.second);
}

// Both ends are included: files(1, 999) takes every three-digit name, so the search must go on to
// Vrin1000.Bmp.
std::vector<std::pair<int32_t, Held>> files(int32_t from, int32_t to) {
    std::vector<std::pair<int32_t, Held>> held;
    for (int32_t i = from; i <= to; ++i) {
        held.emplace_back(i, Held::File);
    }
    return held;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NextBitmapNameTest,
    ::testing::Values(
        NamingRow{"EmptyFolder", {}, "Vrin001.Bmp", "Vrin002.Bmp"},
        NamingRow{
            "GapFilledFirst", {{1, Held::File}, {3, Held::File}}, "Vrin002.Bmp", "Vrin004.Bmp"},
        NamingRow{"AllThreeDigitNumbersTaken", files(1, 999), "Vrin1000.Bmp", "Vrin1001.Bmp"},
        NamingRow{"FolderCountsAsTaken", {{1, Held::Folder}}, "Vrin002.Bmp", "Vrin003.Bmp"},
        NamingRow{
            "DanglingLinkCountsAsTaken", {{1, Held::DanglingLink}}, "Vrin002.Bmp", "Vrin003.Bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// These names differ from Vrin001.Bmp in case or in the count of digits. The test needs a file
// system that tells upper and lower case apart.
TEST(NextBitmapName, OnlyTheExactNameCounts) {
    test::WorkingFolder folder;
    for (const char* name :
         {"vrin001.bmp", "VRIN001.BMP", "Vrin001.bmp", "Vrin01.Bmp", "Vrin1.Bmp"}) {
        test::WriteBytes(name, "x");
    }
    EXPECT_EQ(NextBitmapName(), "Vrin001.Bmp");
}

TEST(WriteBitmapFile, NameTakenAfterTheSearchMovesOnInsteadOfOverwriting) {
    test::WorkingFolder folder;
    // The search found 1 free; then another program made Vrin001.Bmp and a folder Vrin002.Bmp.
    test::WriteBytes("Vrin001.Bmp", "theirs");
    std::filesystem::create_directory("Vrin002.Bmp");
    // The 1 is the number to start from, not a promise: 1 is a file and 2 a folder, so the bytes
    // go to 3. The returned name is the one really written.
    EXPECT_EQ(WriteBitmapFile("ours", 1), "Vrin003.Bmp");
    EXPECT_EQ(test::ReadBytes("Vrin001.Bmp"), "theirs");
    EXPECT_EQ(test::ReadBytes("Vrin003.Bmp"), "ours");
}

// Bytes made while the file is written: small and large pieces (beyond the layer's buffer) in
// their order, nothing more, also where the first name was taken meanwhile and the bytes are made
// again for the next.
TEST(WriteBitmapFile, StreamedPiecesArriveWholeAndInOrder) {
    test::WorkingFolder folder;
    test::WriteBytes("Vrin001.Bmp", "theirs");
    // An empty piece, tiny ones, and large ones up to 1 MiB, among them one byte short of 256 KiB
    // and exactly 256 KiB; 1872881 bytes in all.
    const size_t sizes[] = {0, 1, 7, 300000, 5, 1 << 20, 3, 262143, 262144, 2};
    std::string expected;
    for (size_t k = 0; k < std::size(sizes); ++k) {
        for (size_t i = 0; i < sizes[k]; ++i) {
            // Each piece starts seven letters further on than the one before, so piece 1 is "h"
            // and piece 2 "opqrstu". Pieces that are swapped or repeated then show up in the
            // comparison.
            expected.push_back(static_cast<char>('a' + (k * 7 + i) % 26));
        }
    }
    int runs = 0;
    const auto produce = [&](ByteOutput& out) {
        ++runs;
        // Local to the run, so each run would hand out the bytes from the beginning.
        size_t at = 0;
        for (const size_t size : sizes) {
            out.Write(expected.data() + at, size);
            at += size;
        }
    };
    EXPECT_EQ(WriteBitmapFile(produce, 1), "Vrin002.Bmp");
    EXPECT_EQ(test::ReadBytes("Vrin002.Bmp"), expected);
    EXPECT_EQ(test::ReadBytes("Vrin001.Bmp"), "theirs");
    EXPECT_EQ(runs, 1) << "a taken name is found before any byte is made";
}

// A failure while the bytes are made ends the write: the failure passes on and no partial file
// stays, whether it came before or after the first bytes reached the disk.
TEST(WriteBitmapFile, AFailureWhileMakingTheBytesLeavesNoFile) {
    for (const size_t before : {size_t{0}, size_t{10}, size_t{3} << 20}) {
        // A new folder for each size, so that the check for emptiness below judges this pass
        // alone.
        test::WorkingFolder folder;
        const std::string bytes(before, 'x');
        const auto produce = [&](ByteOutput& out) {
            out.Write(bytes.data(), bytes.size());
            throw VrinError("stopped");
        };
        EXPECT_THROW(WriteBitmapFile(produce, 1), VrinError) << before;
        // Hidden entries count here as well, so a temporary file left under a dotted name would
        // fail the test.
        EXPECT_TRUE(std::filesystem::is_empty(".")) << before;
    }
}

} // namespace
} // namespace vrin
