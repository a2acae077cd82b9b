// The rows of a line as spans: for every row of a width x height pixel area that the line covers,
// the one run of covered pixels on it, clipped to the area, handed to `sink(y, from, to)` (both
// ends included); a wide line's rows come in increasing y, a thin line's in its own order. The
// rules are those of Raster.h. Exposed as a template so that the drawing and a pixel count (the
// benchmarks') walk exactly the same spans.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "raster/Int128.h"
#include "raster/Raster.h"

namespace vrin::raster {

namespace detail {

// floor(a / b) for b > 0.
template <typename T> inline T FloorDiv(T a, T b) {
    const T q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The largest q >= 0 with q * q < m, for m >= 1 (W a 128-bit integer type). Where m is below
// 2^62, as for every line of an image, the check is done in 64 bits.
template <typename W> int64_t SqrtBelow(W m) {
    auto q = static_cast<int64_t>(std::sqrt(static_cast<double>(m)));
    if (m < W{int64_t{1} << 62}) {
        const auto m64 = static_cast<int64_t>(m);
        q = std::min<int64_t>(q, int64_t{1} << 31);
        while (q > 0 && q * q >= m64) {
            --q;
        }
        while ((q + 1) * (q + 1) < m64) {
            ++q;
        }
        return q;
    }
    while (q > 0 && W{q} * q >= m) {
        --q;
    }
    while (W{q + 1} * (q + 1) < m) {
        ++q;
    }
    return q;
}

// Two edges that share a divisor and a step: from = floor(n / den) and to = floor((n + gap) / den)
// as n grows by `step` a row. What they share is divided once per line.
template <typename T> struct EdgeSteps {
    EdgeSteps(T gap, T step, T den)
        : den(den), span(FloorDiv(gap, den)), limit(den - (gap - span * den)),
          stepQ(FloorDiv(step, den)), stepR(step - stepQ * den) {}
    T den;
    T span;  // to - from, less one where the remainder is below limit
    T limit; // den less the remainder of gap
    T stepQ;
    T stepR;
};

// The two edges on the rows from one where n is `start` on, advanced a row at a time without
// dividing and without branching: `from` as a quotient and a remainder, `to` from them.
template <typename T> struct Edges {
    Edges(const EdgeSteps<T>& steps, T start)
        : from(FloorDiv(start, steps.den)), rem(start - from * steps.den) {}
    T To(const EdgeSteps<T>& steps) const { return from + steps.span + T{rem >= steps.limit}; }
    void Next(const EdgeSteps<T>& steps) {
        rem += steps.stepR;
        const bool carry = rem >= steps.den;
        from += steps.stepQ + T{carry};
        rem -= carry ? steps.den : T{0};
    }

    T from;
    T rem;
};

// A line of width 0 or 1: one pixel per step along the longer axis, the nearest on the other.
template <typename Sink>
void ThinLineSpans(int64_t width, int64_t height, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                   Sink& sink) {
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    int64_t aMajor = steep ? y0 : x0, aMinor = steep ? x0 : y0;
    int64_t bMajor = steep ? y1 : x1, bMinor = steep ? x1 : y1;
    const int64_t limit = steep ? height : width;
    const int64_t minorLimit = steep ? width : height;
    if (aMajor > bMajor) {
        std::swap(aMajor, bMajor);
        std::swap(aMinor, bMinor);
    }
    const int64_t first = std::max<int64_t>(aMajor, 0);
    const int64_t last = std::min<int64_t>(bMajor, limit - 1);
    if (first > last || minorLimit <= 0) {
        return;
    }
    const int64_t dMajor = bMajor - aMajor;
    // minor(m) = aMinor + floor((2 * dMinor * k + dMajor) / (2 * dMajor)), k = m - aMajor; with
    // dMajor 0 the line is the one point a.
    const int64_t step = 2 * (bMinor - aMinor);
    const int64_t den = dMajor == 0 ? 1 : 2 * dMajor;
    const Int128 num = Int128{step} * (first - aMajor) + dMajor;
    const Int128 quotient = FloorDiv<Int128>(num, den);
    int64_t minor = aMinor + static_cast<int64_t>(quotient);
    int64_t rem = static_cast<int64_t>(num - quotient * den);
    if (steep) {
        for (int64_t m = first;; ++m) {
            if (minor >= 0 && minor < minorLimit) {
                sink(m, minor, minor);
            }
            if (m == last) {
                break;
            }
            rem += step;
            if (rem >= den) {
                rem -= den;
                ++minor;
            } else if (rem < 0) {
                rem += den;
                --minor;
            }
        }
        return;
    }
    // Along x: the pixels of one row come one after another, handed on as one run.
    int64_t runFrom = first;
    for (int64_t m = first;; ++m) {
        const int64_t row = minor;
        bool rowEnds = m == last;
        if (!rowEnds) {
            rem += step;
            if (rem >= den) {
                rem -= den;
                ++minor;
            } else if (rem < 0) {
                rem += den;
                --minor;
            }
            rowEnds = minor != row;
        }
        if (rowEnds) {
            if (row >= 0 && row < minorLimit) {
                sink(row, runFrom, m);
            }
            runFrom = m + 1;
        }
        if (m == last) {
            break;
        }
    }
}

// A line of width w >= 2 in doubled coordinates, where the pixel (x, y) has its centre at
// (2x + s, 2y + s), s = 1 for even widths and 0 for odd ones, the ends a = 2 (x0, y0) and
// b = 2 (x1, y1), and the half width is w. A centre P is covered when it is closer than w to the
// segment: within w of a or of b, or strictly between the lines through a and b across the
// segment with |cross(P - a, d)| < w |d|, d = b - a. For whole numbers that last test is
// |cross| <= Q with Q the largest whole number below w |d|.
//
// T is int64_t where every value stays below 2^60 (coordinates and area within 2^26), else a
// 128-bit type, Int128 (any 32-bit coordinates, widths up to MaxPenWidth).
template <typename T, typename Sink>
void WideLineSpans(int64_t width, int64_t height, const Pen& pen, int64_t x0, int64_t y0,
                   int64_t x1, int64_t y1, Sink& sink) {
    if (y1 < y0) { // by rows from the top; the figure is the same both ways
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t w = pen.Width();
    const int64_t s = w % 2 == 0 ? 1 : 0;
    const int64_t xMax = width - 1;

    // Rows with any covered centre: within w of a or b across the rows, between them.
    const int64_t top = std::max<int64_t>(0, FloorDiv<int64_t>(2 * y0 - w - s, 2) + 1);
    const int64_t bottom = std::min<int64_t>(height - 1, FloorDiv<int64_t>(2 * y1 + w - s - 1, 2));
    if (top > bottom || xMax < 0) {
        return;
    }
    const T ax = 2 * T{x0}, ay = 2 * T{y0};
    const T dX = 2 * (T{x1} - x0), dY = 2 * (T{y1} - y0);
    const T len2 = dX * dX + dY * dY;
    // w^2 |d|^2 needs 128 bits even where everything else fits in 64.
    using Wide = std::conditional_t<std::is_same_v<T, int64_t>, Int128, T>;
    const T q = SqrtBelow(Wide{w} * w * static_cast<Wide>(len2));
    // On row y the centre's offsets from a are (2x + s - ax, vy(y)), vy(y) = 2y + s - ay.
    auto vyOf = [&](int64_t y) { return 2 * T{y} + s - ay; };

    // The band: |cross| = |2dY x + c0| <= q, c0 = (s - ax) dY - vy dX, so on a row
    // from = floor((-q - c0 + 2dY - 1) / 2dY) and to = floor((q - c0) / 2dY); from one row to
    // the next both numerators grow by 2dX.
    const T bandDen = dY > 0 ? 2 * dY : T{1};
    auto bandStart = [&](int64_t y) {
        return -q - ((T{s} - ax) * dY - vyOf(y) * dX) + bandDen - 1;
    };
    const EdgeSteps<T> band(2 * q - bandDen + 1, 2 * dX, bandDen);
    // Between the lines across the ends: 0 < t < len2, t = 2dX x + e0, e0 = (s - ax) dX + vy dY,
    // so from = floor(n / |2dX|) + 1 and to = floor((n + len2 - 1) / |2dX|), n = -e0 for dX > 0
    // and e0 - len2 for dX < 0; n moves by -2dY or 2dY a row.
    const T slabDen = dX > 0 ? 2 * dX : dX < 0 ? -2 * dX : T{1};
    auto slabStart = [&](int64_t y) {
        const T e0 = (T{s} - ax) * dX + vyOf(y) * dY;
        return dX > 0 ? -e0 : e0 - len2;
    };
    const EdgeSteps<T> slab(len2 - 1, dX > 0 ? -2 * dY : 2 * dY, slabDen);

    // Rows at least w below a and above b across the rows: there no round end reaches and the
    // lines across the ends do not cut the band, which alone decides.
    const int64_t middleTop = std::max(top, -FloorDiv<int64_t>(-(2 * y0 + w - s), 2));
    const int64_t middleBottom = std::min(bottom, FloorDiv<int64_t>(2 * y1 - w - s, 2));

    // Every covered centre lies within w / 2 of the segment, so where the ends are w or more
    // inside the area across the columns no run needs clipping there: most lines of a flake.
    const bool inside = std::min(x0, x1) - w >= 0 && std::max(x0, x1) + w <= xMax;

    // Rows first..last near an end: the union of the round ends' runs and the band's run between
    // the lines across the ends. The covered centres of a row are one run, so the union is the
    // run from the leftmost start of a piece to the rightmost end, clipped once. A piece that
    // is missing on a row is an empty run that drops out of the minimum and the maximum, so
    // that the loop has no branch but the one that hands the run on. The shape of the line
    // (sloped, upright, level or a point) is fixed per line and chosen outside the loop.
    enum Shape { Sloped, Upright, Level, Point };
    auto capRows = [&](auto shape, int64_t first, int64_t last, Edges<T>& bandEdges,
                       Edges<T>& slabEdges) {
        constexpr Shape Kind = decltype(shape)::value;
        const T none = T{Pen::NoSpanFrom}, noneTo = T{Pen::NoSpanTo};
        for (int64_t y = first; y <= last; ++y) {
            int64_t fromA = 0, toA = 0, fromB = 0, toB = 0;
            pen.EndSpan(y - y0, fromA, toA);
            pen.EndSpan(y - y1, fromB, toB);
            T lo = std::min(T{x0} + fromA, T{x1} + fromB);
            T hi = std::max(T{x0} + toA, T{x1} + toB);
            T pieceFrom = none, pieceTo = noneTo;
            if constexpr (Kind == Sloped) {
                pieceFrom = std::max(bandEdges.from, slabEdges.from + 1);
                pieceTo = std::min(bandEdges.To(band), slabEdges.To(slab));
            } else if constexpr (Kind == Upright) {
                const T e0 = vyOf(y) * dY;
                const bool between = e0 > 0 && e0 < len2;
                pieceFrom = between ? bandEdges.from : none;
                pieceTo = between ? bandEdges.To(band) : noneTo;
            } else if constexpr (Kind == Level) {
                const T vy = vyOf(y);
                const bool within = vy < w && vy > -w;
                pieceFrom = within ? slabEdges.from + 1 : none;
                pieceTo = within ? slabEdges.To(slab) : noneTo;
            }
            if constexpr (Kind != Point) {
                const bool piece = pieceFrom <= pieceTo;
                lo = std::min(lo, piece ? pieceFrom : lo);
                hi = std::max(hi, piece ? pieceTo : hi);
                bandEdges.Next(band);
                slabEdges.Next(slab);
            }
            lo = lo < 0 ? T{0} : lo;
            hi = hi > xMax ? T{xMax} : hi;
            if (lo <= hi) {
                sink(y, static_cast<int64_t>(lo), static_cast<int64_t>(hi));
            }
        }
    };

    // The middle rows: the band's run on each, advanced without dividing; never empty, as the
    // band is at least w > 1 wide across a row. The steps are held in locals and the sink in a
    // copy of its own, so that the loop keeps them in registers (the pixel stores could
    // otherwise be taken to change them).
    auto middleRows = [&](auto clip, Edges<T>& bandEdges) {
        T from = bandEdges.from, rem = bandEdges.rem;
        const T den = band.den, span = band.span, limit = band.limit;
        const T stepQ = band.stepQ, stepR = band.stepR;
        Sink out = sink;
        for (int64_t y = middleTop; y <= middleBottom; ++y) {
            T lo = from, hi = from + span + T{rem >= limit};
            if (decltype(clip)::value) {
                lo = lo < 0 ? T{0} : lo;
                hi = hi > xMax ? T{xMax} : hi;
                if (lo <= hi) {
                    out(y, static_cast<int64_t>(lo), static_cast<int64_t>(hi));
                }
            } else {
                out(y, static_cast<int64_t>(lo), static_cast<int64_t>(hi));
            }
            rem += stepR;
            const bool carry = rem >= den;
            from += stepQ + T{carry};
            rem -= carry ? den : T{0};
        }
        bandEdges.from = from;
        bandEdges.rem = rem;
    };

    // The band and the slab are divided once, at the top row, and advanced from there; the slab
    // is not needed in the middle rows and starts anew below them.
    auto walk = [&](auto shape) {
        Edges<T> bandEdges(band, bandStart(top));
        Edges<T> slabEdges(slab, slabStart(top));
        if (middleTop > middleBottom) {
            capRows(shape, top, bottom, bandEdges, slabEdges);
            return;
        }
        capRows(shape, top, middleTop - 1, bandEdges, slabEdges);
        if (inside) {
            middleRows(std::false_type{}, bandEdges);
        } else {
            middleRows(std::true_type{}, bandEdges);
        }
        if (middleBottom < bottom) {
            slabEdges = Edges<T>(slab, slabStart(middleBottom + 1));
            capRows(shape, middleBottom + 1, bottom, bandEdges, slabEdges);
        }
    };
    if (dY > 0 && dX != 0) {
        walk(std::integral_constant<Shape, Sloped>{});
    } else if (dY > 0) {
        walk(std::integral_constant<Shape, Upright>{});
    } else if (dX != 0) {
        walk(std::integral_constant<Shape, Level>{});
    } else {
        walk(std::integral_constant<Shape, Point>{});
    }
}

} // namespace detail

template <typename Sink>
void LineSpans(int32_t width, int32_t height, const Pen& pen, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1, Sink&& sink) {
    if (width <= 0 || height <= 0) {
        return;
    }
    if (pen.IsThin()) {
        detail::ThinLineSpans(width, height, x0, y0, x1, y1, sink);
        return;
    }
    constexpr int32_t Small = 1 << 26;
    auto fits = [](int32_t v) { return v >= -Small && v <= Small; };
    if (fits(x0) && fits(y0) && fits(x1) && fits(y1) && width <= Small && height <= Small) {
        detail::WideLineSpans<int64_t>(width, height, pen, x0, y0, x1, y1, sink);
    } else {
        detail::WideLineSpans<detail::Int128>(width, height, pen, x0, y0, x1, y1, sink);
    }
}

} // namespace vrin::raster
