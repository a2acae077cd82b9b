// SPDX-License-Identifier: MIT
// The drawing surface that the renderer draws on: exactly the operations it needs. A surface
// keeps its pen, brush and font state between draws. Implementations (an image, the window, a
// printer page, a recording surface in the tests) live outside the flake library.
#pragma once

#include <cstdint>
#include <string>

namespace vrin {

// A 24-bit colour 0x00BBGGRR: blue in the high byte, red in the low byte.
using ColorRef = uint32_t;

constexpr ColorRef RgbColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 |
           static_cast<ColorRef>(blue) << 16;
}
constexpr uint8_t RedOf(ColorRef c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GreenOf(ColorRef c) {
    return static_cast<uint8_t>(c >> 8 & 0xFF);
}
constexpr uint8_t BlueOf(ColorRef c) {
    return static_cast<uint8_t>(c >> 16 & 0xFF);
}

// A brush that fills nothing, for a draw that leaves its background out (onto a transparent
// image): TextOut keeps what lies behind the characters and Rectangle draws only its outline.
// No 24-bit colour has this value.
constexpr ColorRef ClearBrush = 0x1FFFFFFF;

class Surface {
  public:
    virtual ~Surface() = default;

    // Colour of the lines and of the outline that Rectangle draws.
    virtual ColorRef PenColor() const = 0;
    virtual void SetPenColor(ColorRef color) = 0;
    // Width of lines and outlines in pixels; 0 draws the thinnest line, one pixel wide.
    virtual void SetPenWidth(int32_t width) = 0;
    // Solid colour that Rectangle fills with and that TextOut puts behind the characters, or
    // ClearBrush.
    virtual void SetBrushColor(ColorRef color) = 0;
    // Height of the character cell in pixels.
    virtual void SetFontHeight(int32_t height) = 0;

    // Fills (x1, y1)-(x2, y2), right and bottom edges excluded, and outlines it with the pen.
    virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    // A line with the pen from the current position to (x, y), which becomes the current one.
    virtual void LineTo(int32_t x, int32_t y) = 0;
    // Single-byte text, the top-left corner of its first character cell at (x, y); every
    // character cell is filled with the brush colour behind the text.
    virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
};

} // namespace vrin
