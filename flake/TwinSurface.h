// SPDX-License-Identifier: MIT
// A surface that hands every operation on to two others, so that one draw (one set of tooth
// colours from the generator) makes both alike. The first answers for the state it is asked for.
#pragma once

#include <cstdint>
#include <string>

#include "flake/Surface.h"

namespace vrin {

class TwinSurface : public Surface {
  public:
    TwinSurface(Surface& first, Surface& second) : first_(first), second_(second) {}

    ColorRef PenColor() const override { return first_.PenColor(); }
    void SetPenColor(ColorRef color) override {
        first_.SetPenColor(color);
        second_.SetPenColor(color);
    }
    void SetPenWidth(int32_t width) override {
        first_.SetPenWidth(width);
        second_.SetPenWidth(width);
    }
    void SetBrushColor(ColorRef color) override {
        first_.SetBrushColor(color);
        second_.SetBrushColor(color);
    }
    void SetFontHeight(int32_t height) override {
        first_.SetFontHeight(height);
        second_.SetFontHeight(height);
    }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        first_.Rectangle(x1, y1, x2, y2);
        second_.Rectangle(x1, y1, x2, y2);
    }
    void MoveTo(int32_t x, int32_t y) override {
        first_.MoveTo(x, y);
        second_.MoveTo(x, y);
    }
    void LineTo(int32_t x, int32_t y) override {
        first_.LineTo(x, y);
        second_.LineTo(x, y);
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        first_.TextOut(x, y, text);
        second_.TextOut(x, y, text);
    }

  private:
    Surface& first_;
    Surface& second_;
};

} // namespace vrin
