// SPDX-License-Identifier: MIT
// PortableInt128, the 128-bit integer of 32-bit builds, against the compiler's own __int128: every
// operation the rasteriser uses on a table of edge values and on random operands of every size,
// and the wide-line spans for coordinates beyond 2^26 (where the rasteriser works in 128 bits)
// computed with each type.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/LineSpans.h"
#include "raster/PortableInt128.h"
#include "raster/Raster.h"

namespace vrin::raster {
namespace {

using detail::PortableInt128;
// The `__extension__` marks let GCC and Clang accept the non-standard 128-bit types without a
// warning under -pedantic.
__extension__ using Wide = __int128;
__extension__ using UnsignedWide = unsigned __int128;

// Shifted as an unsigned value, because 2^127 does not fit the signed type; the conversion back
// turns that bit pattern into -2^127.
constexpr Wide WideMin = static_cast<Wide>(UnsignedWide{1} << 127);
constexpr Wide WideMax = static_cast<Wide>((UnsignedWide{1} << 127) - 1);

// Splits the two's complement pattern into its upper and lower 64 bits, upper half first: 2^64
// becomes the halves 1 and 0, and -1 becomes two halves with every bit set.
PortableInt128 PortableOf(Wide v) {
    return PortableInt128::FromHalves(static_cast<uint64_t>(static_cast<UnsignedWide>(v) >> 64),
                                      static_cast<uint64_t>(v));
}

// Writes a 128-bit value for the failure messages, peeling off the last digit with % 10 and
// putting each new one in front.
std::string Decimal(Wide v) {
    const bool negative = v < 0;
    // Negated as unsigned so that WideMin also works: its magnitude 2^127 is one more than
    // WideMax.
    UnsignedWide magnitude = negative ? UnsignedWide{0} - static_cast<UnsignedWide>(v) : v;
    std::string digits;
    // The body runs at least once, so zero gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

::testing::AssertionResult Same(PortableInt128 got, Wide expected) {
    // The halves are joined again and compared as built-in integers, so this check does not lean
    // on PortableInt128's own == operator, which is itself under test.
    const auto gotWide = static_cast<Wide>(static_cast<UnsignedWide>(got.High()) << 64 | got.Low());
    if (gotWide == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Decimal(gotWide) << " instead of " << Decimal(expected);
}

// + - * wrap like the unsigned type; / and % where the built-in ones are defined.
void ExpectAgrees(Wide a, Wide b) {
    SCOPED_TRACE("a = " + Decimal(a) + ", b = " + Decimal(b));
    const PortableInt128 pa = PortableOf(a), pb = PortableOf(b);
    // The expected sums, differences and products are computed unsigned, since overflow of the
    // signed built-in type is undefined while the unsigned one wraps modulo 2^128.
    const auto ua = static_cast<UnsignedWide>(a), ub = static_cast<UnsignedWide>(b);
    EXPECT_TRUE(Same(pa + pb, static_cast<Wide>(ua + ub))) << "a + b";
    EXPECT_TRUE(Same(pa - pb, static_cast<Wide>(ua - ub))) << "a - b";
    EXPECT_TRUE(Same(pa * pb, static_cast<Wide>(ua * ub))) << "a * b";
    EXPECT_TRUE(Same(-pa, static_cast<Wide>(UnsignedWide{0} - ua))) << "-a";
    // Division by zero is undefined, and so is WideMin / -1, whose quotient 2^127 does not fit;
    // the remainder of that pair is undefined with it.
    if (b != 0 && !(a == WideMin && b == -1)) {
        EXPECT_TRUE(Same(pa / pb, a / b)) << "a / b";
        EXPECT_TRUE(Same(pa % pb, a % b)) << "a % b";
    }
    // Three separate copies, so that each modifying operator starts from a and not from the result
    // of the one before.
    PortableInt128 sum = pa, difference = pa, next = pa;
    sum += pb;
    difference -= pb;
    ++next;
    EXPECT_TRUE(Same(sum, static_cast<Wide>(ua + ub))) << "a += b";
    EXPECT_TRUE(Same(difference, static_cast<Wide>(ua - ub))) << "a -= b";
    EXPECT_TRUE(Same(next, static_cast<Wide>(ua + 1))) << "++a";
    EXPECT_EQ(pa == pb, a == b);
    EXPECT_EQ(pa != pb, a != b);
    EXPECT_EQ(pa < pb, a < b);
    EXPECT_EQ(pa > pb, a > b);
    EXPECT_EQ(pa <= pb, a <= b);
    EXPECT_EQ(pa >= pb, a >= b);
    // Narrowing keeps the low 64 bits: 2^64 + 1 must come out as 1.
    EXPECT_EQ(static_cast<int64_t>(pa), static_cast<int64_t>(a));
    EXPECT_EQ(static_cast<double>(pa), static_cast<double>(a)); // both rounded to nearest
}

TEST(PortableInt128Test, EdgeValuesAgreeWithInt128) {
    constexpr Wide two63 = Wide{1} << 63, two64 = Wide{1} << 64, two126 = Wide{1} << 126;
    constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();
    constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
    // The values sit on and beside the places where a carry or borrow crosses from the low half to
    // the high one, where int64_t ends, and where the sign flips.
    const Wide values[] = {0,
                           1,
                           -1,
                           2,
                           -2,
                           3,
                           -7,
                           int64Max,
                           int64Min,
                           two63,
                           -two63 - 1,
                           two64 - 1,
                           two64,
                           -two64,
                           two64 + 1,
                           Wide{int64Max} * int64Max, // 2^126 - 2^64 + 1
                           Wide{int64Min} * int64Min, // 2^126
                           two126 - 1,
                           -two126,
                           3 * (two126 / 2) + 12345, // 1.5 * 2^126
                           (Wide{1} << 96) + 1,
                           -(Wide{1} << 100) - 3,
                           WideMax,
                           WideMin,
                           WideMin + 1};
    // Every ordered pair, each value with itself included, because -, /, % and the orderings
    // depend on which operand comes first.
    for (const Wide a : values) {
        for (const Wide b : values) {
            ExpectAgrees(a, b);
        }
    }
    // Built from int64_t as the rasteriser builds them.
    for (const int64_t v : {int64_t{0}, int64_t{-1}, int64_t{5}, int64Min, int64Max}) {
        EXPECT_TRUE(Same(PortableInt128(v), v)) << v;
        EXPECT_TRUE(Same(PortableInt128{v} * v, Wide{v} * v)) << v;
    }
}

// Random operands of every size from one bit to 128, either sign, so that quotients, remainders
// and products come out small, large and wrapped.
TEST(PortableInt128Test, RandomOperandsAgreeWithInt128) {
    std::mt19937_64 random(20240612);
    std::uniform_int_distribution<int> shift(0, 127);
    auto operand = [&] {
        const UnsignedWide bits = static_cast<UnsignedWide>(random()) << 64 | random();
        // The shift is on unsigned bits, so zeros come in from the top: a shift of 127 leaves a
        // single bit, a shift of 0 keeps all 128 and may give a negative v.
        const auto v = static_cast<Wide>(bits >> shift(random));
        return random() % 2 == 0 ? v : static_cast<Wide>(UnsignedWide{0} - v);
    };
    for (int k = 0; k < 20000; ++k) {
        ExpectAgrees(operand(), operand());
        // Stops at the first pair that disagrees, as a broken operator could otherwise report
        // thousands of them.
        if (HasFailure()) {
            return;
        }
    }
}

using Spans = std::vector<std::array<int64_t, 3>>;

// Collects the spans as {y, from, to} in the order they are emitted, so comparing two results
// checks their order as well as their extent. Only the arithmetic type T differs between the two
// calls.
template <typename T>
Spans WideSpans(int32_t width, int32_t height, const Pen& pen, int32_t x0, int32_t y0, int32_t x1,
                int32_t y1) {
    Spans spans;
    auto sink = [&](int64_t y, int64_t from, int64_t to) { spans.push_back({y, from, to}); };
    // The clip bounds are inclusive, hence the - 1: a width of 37 allows columns 0 to 36.
    detail::WideLineSpans<T>(SpanClip{0, 0, int64_t{width} - 1, int64_t{height} - 1}, pen, x0, y0,
                             x1, y1, sink);
    return spans;
}

// Segments with coordinates beyond 2^26 (up to the 32-bit extremes) and areas up to 2^31 wide,
// for pens from 2 to MaxPenWidth: the same spans in PortableInt128 as in __int128.
TEST(PortableInt128Test, WideLineSpansAgreeWithInt128) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    const int32_t penWidths[] = {2, 3, 4, 5, 8, 17, 100, 4097, 1 << 20, MaxPenWidth};
    const int32_t areaWidths[] = {37, 1 << 27, hi};
    constexpr int32_t areaHeight = 41;
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int32_t> near(-60, 100);
    std::uniform_int_distribution<int32_t> far(lo, hi);
    std::uniform_int_distribution<int32_t> farHalf(-(1 << 30), 1 << 30);
    std::uniform_int_distribution<size_t> penIndex(0, std::size(penWidths) - 1);
    std::uniform_int_distribution<size_t> areaIndex(0, std::size(areaWidths) - 1);
    int64_t rows = 0;
    for (int k = 0; k < 3000; ++k) {
        int32_t x0 = near(random), y0 = near(random), x1 = near(random), y1 = near(random);
        switch (k % 4) {
        case 0: // one end far away
            x1 = far(random);
            y1 = far(random);
            break;
        case 1: // both far away, on opposite sides of the area's corner
            // Ends within 2^30 of zero keep 20 - x0 + near inside 32 bits. The midpoint lands near
            // the corner whatever x0 is: with x0 = 1000000000 and an offset of 30, x1 is
            // -999999950 and the middle is x = 25.
            x0 = farHalf(random);
            y0 = farHalf(random);
            x1 = 20 - x0 + near(random);
            y1 = 20 - y0 + near(random);
            break;
        case 2: // anywhere
            x0 = far(random);
            y0 = far(random);
            x1 = far(random);
            y1 = far(random);
            break;
        default: // the extremes
            // Each coordinate is decided separately, so a segment may join an extreme to a nearby
            // point; y1 alone always takes one of the two extremes.
            x0 = random() % 2 == 0 ? lo : x0;
            y0 = random() % 2 == 0 ? lo : y0;
            x1 = random() % 2 == 0 ? hi : x1;
            y1 = random() % 2 == 0 ? hi : lo;
            break;
        }
        const Pen pen(penWidths[penIndex(random)]);
        const int32_t areaWidth = areaWidths[areaIndex(random)];
        SCOPED_TRACE(::testing::Message() << "width " << pen.Width() << " from " << x0 << "," << y0
                                          << " to " << x1 << "," << y1 << " in " << areaWidth);
        const Spans expected = WideSpans<Wide>(areaWidth, areaHeight, pen, x0, y0, x1, y1);
        ASSERT_EQ(WideSpans<PortableInt128>(areaWidth, areaHeight, pen, x0, y0, x1, y1), expected);
        rows += static_cast<int64_t>(expected.size());
    }
    // Two empty lists of spans are equal too, so the comparison above would prove little if the
    // segments missed the area; the bound asks for nearly 7 spans per segment on average.
    EXPECT_GT(rows, 20000) << "the segments should mostly cross the area";
}

} // namespace
} // namespace vrin::raster
