// SPDX-License-Identifier: MIT
// The rows of a line as spans: for every row of a width x height pixel area that the line covers,
// the one run of covered pixels on it, clipped to the area, handed to `sink(y, from, to)` (both
// ends included); a wide line's rows come in increasing y, a thin line's in its own order. The
// rules are those of Raster.h. Exposed as a template so that the drawing and a pixel count (the
// benchmarks') walk exactly the same spans.
//
// LineSpansIn clips to a rectangle of the area instead (a band of rows, a tile): the spans it
// hands on are exactly the parts of the whole line's spans that lie in the rectangle, so a line
// drawn piece by piece over rectangles that cover the area once sets the same pixels.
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

// The pixels left..right by top..bottom (all included) of an area: where a line's spans are cut.
struct SpanClip {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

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
    EdgeSteps() = default;
    EdgeSteps(T gap, T step, T den)
        : den(den), span(FloorDiv(gap, den)), limit(den - (gap - span * den)),
          stepQ(FloorDiv(step, den)), stepR(step - stepQ * den) {}
    T den{1};
    T span{0};  // to - from, less one where the remainder is below limit
    T limit{0}; // den less the remainder of gap
    T stepQ{0};
    T stepR{0};
};

// The two edges on the rows from one where n is `start` on, advanced a row at a time without
// dividing and without branching: `from` as a quotient and a remainder, `to` from them.
template <typename T> struct Edges {
    Edges() = default;
    Edges(const EdgeSteps<T>& steps, T start)
        : from(FloorDiv(start, steps.den)), rem(start - from * steps.den) {}
    T To(const EdgeSteps<T>& steps) const { return from + steps.span + T{rem >= steps.limit}; }
    void Next(const EdgeSteps<T>& steps) {
        rem += steps.stepR;
        const bool carry = rem >= steps.den;
        from += steps.stepQ + T{carry};
        rem -= carry ? steps.den : T{0};
    }

    T from{0};
    T rem{0};
};

// A line of width 0 or 1: one pixel per step along the longer axis, the nearest on the other.
template <typename Sink>
void ThinLineSpans(const SpanClip& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                   Sink& sink) {
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    int64_t aMajor = steep ? y0 : x0, aMinor = steep ? x0 : y0;
    int64_t bMajor = steep ? y1 : x1, bMinor = steep ? x1 : y1;
    const int64_t majorFrom = steep ? clip.top : clip.left;
    const int64_t majorTo = steep ? clip.bottom : clip.right;
    const int64_t minorFrom = steep ? clip.left : clip.top;
    const int64_t minorTo = steep ? clip.right : clip.bottom;
    if (aMajor > bMajor) {
        std::swap(aMajor, bMajor);
        std::swap(aMinor, bMinor);
    }
    const int64_t first = std::max<int64_t>(aMajor, majorFrom);
    const int64_t last = std::min<int64_t>(bMajor, majorTo);
    if (first > last || minorFrom > minorTo) {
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
            if (minor >= minorFrom && minor <= minorTo) {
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
            if (row >= minorFrom && row <= minorTo) {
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
//
// The walk can be stopped after any row and taken up again below it (RowsTo), so that a line
// drawn band by band is worked out once, not anew for every band.
template <typename T> class WideLineWalk {
  public:
    WideLineWalk() = default;
    WideLineWalk(const SpanClip& clip, const Pen& pen, int64_t x0, int64_t y0, int64_t x1,
                 int64_t y1)
        : pen_(&pen) {
        if (y1 < y0) { // by rows from the top; the figure is the same both ways
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        x0_ = x0, y0_ = y0, x1_ = x1, y1_ = y1;
        w_ = pen.Width();
        s_ = w_ % 2 == 0 ? 1 : 0;
        const int64_t w = w_, s = s_;
        xMin_ = clip.left;
        xMax_ = clip.right;

        // Rows with any covered centre: within w of a or b across the rows, between them.
        top_ = std::max<int64_t>(clip.top, FloorDiv<int64_t>(2 * y0 - w - s, 2) + 1);
        bottom_ = std::min<int64_t>(clip.bottom, FloorDiv<int64_t>(2 * y1 + w - s - 1, 2));
        next_ = top_;
        if (top_ > bottom_ || xMax_ < xMin_) {
            next_ = bottom_ + 1;
            return;
        }
        ax_ = 2 * T{x0}, ay_ = 2 * T{y0};
        dX_ = 2 * (T{x1} - x0), dY_ = 2 * (T{y1} - y0);
        len2_ = dX_ * dX_ + dY_ * dY_;
        // w^2 |d|^2 needs 128 bits even where everything else fits in 64.
        using Wide = std::conditional_t<std::is_same_v<T, int64_t>, Int128, T>;
        q_ = SqrtBelow(Wide{w} * w * static_cast<Wide>(len2_));

        // The band: |cross| = |2dY x + c0| <= q, c0 = (s - ax) dY - vy dX, so on a row
        // from = floor((-q - c0 + 2dY - 1) / 2dY) and to = floor((q - c0) / 2dY); from one row
        // to the next both numerators grow by 2dX.
        const T bandDen = dY_ > 0 ? 2 * dY_ : T{1};
        band_ = EdgeSteps<T>(2 * q_ - bandDen + 1, 2 * dX_, bandDen);
        // Between the lines across the ends: 0 < t < len2, t = 2dX x + e0,
        // e0 = (s - ax) dX + vy dY, so from = floor(n / |2dX|) + 1 and
        // to = floor((n + len2 - 1) / |2dX|), n = -e0 for dX > 0 and e0 - len2 for dX < 0; n
        // moves by -2dY or 2dY a row.
        const T slabDen = dX_ > 0 ? 2 * dX_ : dX_ < 0 ? -2 * dX_ : T{1};
        slab_ = EdgeSteps<T>(len2_ - 1, dX_ > 0 ? -2 * dY_ : 2 * dY_, slabDen);

        // Rows at least w below a and above b across the rows: there no round end reaches and
        // the lines across the ends do not cut the band, which alone decides.
        middleTop_ = std::max(top_, -FloorDiv<int64_t>(-(2 * y0 + w - s), 2));
        middleBottom_ = std::min(bottom_, FloorDiv<int64_t>(2 * y1 - w - s, 2));

        // Every covered centre lies within w / 2 of the segment, so where the ends are w or
        // more inside the area across the columns no run needs clipping there: most lines of a
        // flake.
        inside_ = std::min(x0, x1) - w >= xMin_ && std::max(x0, x1) + w <= xMax_;
        shape_ = dY_ > 0 && dX_ != 0 ? Sloped : dY_ > 0 ? Upright : dX_ != 0 ? Level : Point;

        // The band and the slab are divided once, at the top row, and advanced from there; the
        // slab is not needed in the middle rows and starts anew below them.
        bandEdges_ = Edges<T>(band_, BandStart(top_));
        slabEdges_ = Edges<T>(slab_, SlabStart(top_));
    }

    // Whether every row has been walked.
    bool Done() const { return next_ > bottom_; }

    // The spans of the rows from the next one not walked yet to `last`, handed to the sink.
    template <typename Sink> void RowsTo(int64_t last, Sink& sink) {
        last = std::min(last, bottom_);
        if (next_ > last) {
            return;
        }
        switch (shape_) {
        case Sloped:
            Walk<Sloped>(last, sink);
            break;
        case Upright:
            Walk<Upright>(last, sink);
            break;
        case Level:
            Walk<Level>(last, sink);
            break;
        case Point:
            Walk<Point>(last, sink);
            break;
        }
    }

  private:
    enum Shape { Sloped, Upright, Level, Point };

    // On row y the centre's offsets from a are (2x + s - ax, vy(y)), vy(y) = 2y + s - ay.
    T VyOf(int64_t y) const { return 2 * T{y} + s_ - ay_; }
    T BandStart(int64_t y) const {
        const T bandDen = dY_ > 0 ? 2 * dY_ : T{1};
        return -q_ - ((T{s_} - ax_) * dY_ - VyOf(y) * dX_) + bandDen - 1;
    }
    T SlabStart(int64_t y) const {
        const T e0 = (T{s_} - ax_) * dX_ + VyOf(y) * dY_;
        return dX_ > 0 ? -e0 : e0 - len2_;
    }

    template <Shape Kind, typename Sink> void Walk(int64_t last, Sink& sink) {
        if (middleTop_ > middleBottom_) {
            CapRows<Kind>(next_, last, sink);
            next_ = last + 1;
            return;
        }
        if (next_ < middleTop_) {
            const int64_t end = std::min(last, middleTop_ - 1);
            CapRows<Kind>(next_, end, sink);
            next_ = end + 1;
        }
        if (next_ <= last && next_ <= middleBottom_) {
            const int64_t end = std::min(last, middleBottom_);
            if (inside_) {
                MiddleRows<false>(next_, end, sink);
            } else {
                MiddleRows<true>(next_, end, sink);
            }
            next_ = end + 1;
            if (end == middleBottom_ && middleBottom_ < bottom_) {
                slabEdges_ = Edges<T>(slab_, SlabStart(middleBottom_ + 1));
            }
        }
        if (next_ <= last) {
            CapRows<Kind>(next_, last, sink);
            next_ = last + 1;
        }
    }

    // Rows first..last near an end: the union of the round ends' runs and the band's run
    // between the lines across the ends. The covered centres of a row are one run, so the union
    // is the run from the leftmost start of a piece to the rightmost end, clipped once. A piece
    // that is missing on a row is an empty run that drops out of the minimum and the maximum, so
    // that the loop has no branch but the one that hands the run on. The shape of the line
    // (sloped, upright, level or a point) is fixed per line and chosen outside the loop.
    template <Shape Kind, typename Sink> void CapRows(int64_t first, int64_t last, Sink& sink) {
        const Pen& pen = *pen_;
        const T none = T{Pen::NoSpanFrom}, noneTo = T{Pen::NoSpanTo};
        const int64_t x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_, w = w_;
        const T xMin = T{xMin_}, xMax = T{xMax_};
        for (int64_t y = first; y <= last; ++y) {
            int64_t fromA = 0, toA = 0, fromB = 0, toB = 0;
            pen.EndSpan(y - y0, fromA, toA);
            pen.EndSpan(y - y1, fromB, toB);
            T lo = std::min(T{x0} + fromA, T{x1} + fromB);
            T hi = std::max(T{x0} + toA, T{x1} + toB);
            T pieceFrom = none, pieceTo = noneTo;
            if constexpr (Kind == Sloped) {
                pieceFrom = std::max(bandEdges_.from, slabEdges_.from + 1);
                pieceTo = std::min(bandEdges_.To(band_), slabEdges_.To(slab_));
            } else if constexpr (Kind == Upright) {
                const T e0 = VyOf(y) * dY_;
                const bool between = e0 > 0 && e0 < len2_;
                pieceFrom = between ? bandEdges_.from : none;
                pieceTo = between ? bandEdges_.To(band_) : noneTo;
            } else if constexpr (Kind == Level) {
                const T vy = VyOf(y);
                const bool within = vy < w && vy > -w;
                pieceFrom = within ? slabEdges_.from + 1 : none;
                pieceTo = within ? slabEdges_.To(slab_) : noneTo;
            }
            if constexpr (Kind != Point) {
                const bool piece = pieceFrom <= pieceTo;
                lo = std::min(lo, piece ? pieceFrom : lo);
                hi = std::max(hi, piece ? pieceTo : hi);
                bandEdges_.Next(band_);
                slabEdges_.Next(slab_);
            }
            lo = lo < xMin ? xMin : lo;
            hi = hi > xMax ? xMax : hi;
            if (lo <= hi) {
                sink(y, static_cast<int64_t>(lo), static_cast<int64_t>(hi));
            }
        }
    }

    // The middle rows: the band's run on each, advanced without dividing; never empty, as the
    // band is at least w > 1 wide across a row. The steps are held in locals and the sink in a
    // copy of its own, so that the loop keeps them in registers (the pixel stores could
    // otherwise be taken to change them).
    template <bool Clip, typename Sink> void MiddleRows(int64_t first, int64_t last, Sink& sink) {
        T from = bandEdges_.from, rem = bandEdges_.rem;
        const T den = band_.den, span = band_.span, limit = band_.limit;
        const T stepQ = band_.stepQ, stepR = band_.stepR;
        const T xMin = T{xMin_}, xMax = T{xMax_};
        Sink out = sink;
        for (int64_t y = first; y <= last; ++y) {
            T lo = from, hi = from + span + T{rem >= limit};
            if constexpr (Clip) {
                lo = lo < xMin ? xMin : lo;
                hi = hi > xMax ? xMax : hi;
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
        bandEdges_.from = from;
        bandEdges_.rem = rem;
    }

    const Pen* pen_ = nullptr;
    int64_t x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    int64_t w_ = 0, s_ = 0;
    int64_t xMin_ = 0, xMax_ = -1;
    int64_t top_ = 0, bottom_ = -1, next_ = 0;
    int64_t middleTop_ = 0, middleBottom_ = -1;
    T ax_{0}, ay_{0}, dX_{0}, dY_{0}, len2_{0}, q_{0};
    EdgeSteps<T> band_;
    EdgeSteps<T> slab_;
    Edges<T> bandEdges_;
    Edges<T> slabEdges_;
    bool inside_ = false;
    Shape shape_ = Point;
};

template <typename T, typename Sink>
void WideLineSpans(const SpanClip& clip, const Pen& pen, int64_t x0, int64_t y0, int64_t x1,
                   int64_t y1, Sink& sink) {
    WideLineWalk<T> walk(clip, pen, x0, y0, x1, y1);
    walk.RowsTo(clip.bottom, sink);
}

} // namespace detail

// The spans of the line within `clip`, which lies inside an area of at most 2^26 pixels a side.
template <typename Sink>
void LineSpansIn(const SpanClip& clip, const Pen& pen, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1, Sink&& sink) {
    if (clip.left > clip.right || clip.top > clip.bottom) {
        return;
    }
    if (pen.IsThin()) {
        detail::ThinLineSpans(clip, x0, y0, x1, y1, sink);
        return;
    }
    constexpr int32_t Small = 1 << 26;
    auto fits = [](int64_t v) { return v >= -Small && v <= Small; };
    if (fits(x0) && fits(y0) && fits(x1) && fits(y1) && fits(clip.left) && fits(clip.right + 1) &&
        fits(clip.top) && fits(clip.bottom + 1)) {
        detail::WideLineSpans<int64_t>(clip, pen, x0, y0, x1, y1, sink);
    } else {
        detail::WideLineSpans<detail::Int128>(clip, pen, x0, y0, x1, y1, sink);
    }
}

template <typename Sink>
void LineSpans(int32_t width, int32_t height, const Pen& pen, int32_t x0, int32_t y0, int32_t x1,
               int32_t y1, Sink&& sink) {
    if (width <= 0 || height <= 0) {
        return;
    }
    LineSpansIn(SpanClip{0, 0, int64_t{width} - 1, int64_t{height} - 1}, pen, x0, y0, x1, y1,
                std::forward<Sink>(sink));
}

} // namespace vrin::raster
