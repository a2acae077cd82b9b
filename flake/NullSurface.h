// SPDX-License-Identifier: MIT
// A surface that draws nothing and keeps only its pen colour: a draw on it steps the program's
// generator through a flake's draws (profile and tooth colours) exactly as a real draw would.
#pragma once

#include <cstdint>
#include <string>

#include "flake/Surface.h"

namespace vrin {

class NullSurface : public Surface {
  public:
    ColorRef PenColor() const override { return pen_; }
    void SetPenColor(ColorRef color) override { pen_ = color; }
    void SetPenWidth(int32_t) override {}
    void SetBrushColor(ColorRef) override {}
    void SetFontHeight(int32_t) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void MoveTo(int32_t, int32_t) override {}
    void LineTo(int32_t, int32_t) override {}
    void TextOut(int32_t, int32_t, const std::string&) override {}

  private:
    ColorRef pen_ = 0;
};

} // namespace vrin
