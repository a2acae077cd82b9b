// SPDX-License-Identifier: MIT
// A surface for checking the six-fold symmetry test itself: it draws a flake with one arm left out.
#pragma once

#include <cstdint>
#include <string>

#include "flake/Surface.h"

namespace vrin::test {

// Passes every call on, except the polylines of one arm, which it swallows.
class ArmDroppingSurface : public Surface {
  public:
    ArmDroppingSurface(Surface& inner, int droppedArm) : inner_(inner), dropped_(droppedArm) {}
    ColorRef PenColor() const override { return inner_.PenColor(); }
    void SetPenColor(ColorRef c) override { inner_.SetPenColor(c); }
    void SetPenWidth(int32_t w) override { inner_.SetPenWidth(w); }
    void SetBrushColor(ColorRef c) override { inner_.SetBrushColor(c); }
    void SetFontHeight(int32_t h) override { inner_.SetFontHeight(h); }
    void Rectangle(int32_t a, int32_t b, int32_t c, int32_t d) override {
        inner_.Rectangle(a, b, c, d);
    }
    void MoveTo(int32_t x, int32_t y) override {
        skipping_ = polyline_++ % 6 == dropped_;
        if (!skipping_) {
            inner_.MoveTo(x, y);
        }
    }
    void LineTo(int32_t x, int32_t y) override {
        if (!skipping_) {
            inner_.LineTo(x, y);
        }
    }
    void TextOut(int32_t x, int32_t y, const std::string& t) override { inner_.TextOut(x, y, t); }

  private:
    Surface& inner_;
    int dropped_;
    int polyline_ = 0;
    bool skipping_ = false;
};

} // namespace vrin::test
