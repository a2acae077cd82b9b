// SPDX-License-Identifier: MIT
// Which pixels a line covers, decided for one pixel at a time by the rule written out plainly,
// in exact integer arithmetic: the reference that the rasteriser and every drawing surface are
// checked against. Needs no Qt, so the Windows suites can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace vrin::test {

__extension__ typedef __int128 Int128;

struct Segment {
    int32_t x0, y0, x1, y1, width;
};

inline std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << "width " << s.width << " from " << s.x0 << "," << s.y0 << " to " << s.x1 << ","
               << s.y1;
}

inline Int128 FloorDiv(Int128 a, Int128 b) { // b > 0
    Int128 q = a / b;
    if (a % b != 0 && a < 0) {
        --q;
    }
    return q;
}

// Wide lines: the pixel's centre (half a pixel up and left for even widths) closer than width / 2
// to the segment; a centre on the boundary itself is not covered. In doubled coordinates
// everything is a whole number.
inline bool WideLineCovers(const Segment& l, int64_t px, int64_t py) {
    const Int128 s = l.width % 2 == 0 ? 1 : 0;
    const Int128 cx = 2 * Int128{px} + s, cy = 2 * Int128{py} + s;
    const Int128 ax = 2 * Int128{l.x0}, ay = 2 * Int128{l.y0};
    const Int128 bx = 2 * Int128{l.x1}, by = 2 * Int128{l.y1};
    const Int128 dx = bx - ax, dy = by - ay;
    const Int128 r2 = Int128{l.width} * l.width;
    const Int128 t = (cx - ax) * dx + (cy - ay) * dy; // where the centre falls along the segment
    const Int128 len2 = dx * dx + dy * dy;
    if (len2 == 0 || t <= 0) {
        return (cx - ax) * (cx - ax) + (cy - ay) * (cy - ay) < r2;
    }
    if (t >= len2) {
        return (cx - bx) * (cx - bx) + (cy - by) * (cy - by) < r2;
    }
    const Int128 cross = (cx - ax) * dy - (cy - ay) * dx;
    return cross * cross < r2 * len2;
}

// Thin lines: along the longer axis every step from end to end; across it the pixel nearest the
// exact line, halves going to the larger coordinate.
inline bool ThinLineCovers(const Segment& l, int64_t px, int64_t py) {
    const bool steep = std::abs(int64_t{l.y1} - l.y0) > std::abs(int64_t{l.x1} - l.x0);
    const int64_t major = steep ? py : px, minor = steep ? px : py;
    const int64_t a = steep ? l.y0 : l.x0, aMinor = steep ? l.x0 : l.y0;
    const int64_t b = steep ? l.y1 : l.x1, bMinor = steep ? l.x1 : l.y1;
    if (major < std::min(a, b) || major > std::max(a, b)) {
        return false;
    }
    if (a == b) {
        return minor == aMinor;
    }
    // exact = aMinor + (bMinor - aMinor) (major - a) / (b - a); nearest = floor(exact + 1/2)
    Int128 num = 2 * (Int128{aMinor} * (b - a) + Int128{bMinor - aMinor} * (major - a)) + (b - a);
    Int128 den = 2 * Int128{b - a};
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return minor == FloorDiv(num, den);
}

inline bool LineCovers(const Segment& l, int64_t px, int64_t py) {
    return l.width <= 1 ? ThinLineCovers(l, px, py) : WideLineCovers(l, px, py);
}

} // namespace vrin::test
