// SPDX-License-Identifier: MIT
// A drawing surface for tests that draws nothing and records every call, with the pen colour that
// a real surface would hold.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "flake/Surface.h"

namespace vrin::test {

// Turns drawing calls into data that a test can compare. Each drawing override appends one Call to
// a flat list in the order of arrival, and MoveTo and LineTo also gather the same strokes as lists
// of points. The two records are separate public members, so whoever starts a new drawing on the
// same surface has to clear both. The pen colour is held apart from them and survives such a
// clearing.
struct Point {
    int32_t x;
    int32_t y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

inline std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

struct Call {
    enum Kind { PenColor, PenWidth, BrushColor, FontHeight, Rectangle, MoveTo, LineTo, TextOut };
    // Arguments that a kind has no use for stay 0 or empty, so equality can compare all the fields
    // whatever the kind: a pen width of 2 is PenWidth with 2, 0, 0, 0 and no text.
    Call(Kind kind, int64_t a, int64_t b = 0, int64_t c = 0, int64_t d = 0, std::string text = {})
        : kind(kind), a(a), b(b), c(c), d(d), text(std::move(text)) {}
    Kind kind;
    int64_t a, b, c, d; // colour, width, height or coordinates
    std::string text;
    bool operator==(const Call& o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c && d == o.d && text == o.text;
    }
};

class RecordingSurface : public Surface {
  public:
    explicit RecordingSurface(ColorRef pen = 0x000000) : pen_(pen) {}

    ColorRef PenColor() const override { return pen_; }
    void SetPenColor(ColorRef color) override {
        pen_ = color;
        calls.push_back({Call::PenColor, color});
    }
    void SetPenWidth(int32_t width) override { calls.push_back({Call::PenWidth, width}); }
    void SetBrushColor(ColorRef color) override { calls.push_back({Call::BrushColor, color}); }
    void SetFontHeight(int32_t height) override { calls.push_back({Call::FontHeight, height}); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        calls.push_back({Call::Rectangle, x1, y1, x2, y2});
    }
    void MoveTo(int32_t x, int32_t y) override {
        calls.push_back({Call::MoveTo, x, y});
        // MoveTo(1, 2) and LineTo(3, 4) give one polyline of two points; a MoveTo with no line
        // after it leaves a polyline of one point.
        polylines.push_back({{x, y}});
    }
    void LineTo(int32_t x, int32_t y) override {
        calls.push_back({Call::LineTo, x, y});
        // A LineTo before the first MoveTo has no polyline to extend, and back() on an empty
        // vector is undefined, so it appears in calls alone.
        if (!polylines.empty()) {
            polylines.back().push_back({x, y});
        }
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        calls.push_back({Call::TextOut, x, y, 0, 0, text});
    }

    size_t count(Call::Kind kind) const {
        size_t n = 0;
        for (const Call& call : calls) {
            n += call.kind == kind ? 1 : 0;
        }
        return n;
    }
    std::vector<Call> only(Call::Kind kind) const {
        std::vector<Call> result;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                result.push_back(call);
            }
        }
        return result;
    }

    std::vector<Call> calls;
    // One entry per MoveTo: the points from it up to the next MoveTo.
    std::vector<std::vector<Point>> polylines;

  private:
    ColorRef pen_;
};

} // namespace vrin::test
