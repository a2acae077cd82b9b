// SPDX-License-Identifier: MIT
// A drawing surface over a GDI device context (a window, a memory bitmap, a printer page),
// drawing the way a classic desktop canvas does:
// - pen widths 0 and 1 draw with a cosmetic solid pen, one pixel wide; wider pens are geometric
//   with round ends and round joins;
// - MoveTo/LineTo are GDI's MoveToEx/LineTo (a line leaves out its end pixel, except where a
//   round end covers it);
// - Rectangle is GDI's: the outline with the pen, the inside filled with the solid brush, the
//   right and bottom edges left out;
// - TextOut writes single-byte text in black with TextOutA, every character cell filled with the
//   brush colour behind it; the font's character cell is Font.Height pixels high, in the face
//   "ＭＳ Ｐゴシック" where it is installed and in IPA P Gothic or the system's choice where not.
// The pen, brush, font and current position belong to the surface and survive a change of
// device context, so a surface that serves several draws starts each one where the last ended.
// Failures of GDI are OutOfResourcesError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "flake/Surface.h"

struct HDC__;

namespace vrin {

using DeviceContext = HDC__*;

// Deletes a GDI object (pen, brush, font, bitmap).
struct GdiObjectDeleter {
    void operator()(void* object) const;
};
using GdiObject = std::unique_ptr<void, GdiObjectDeleter>;

class GdiSurface : public Surface {
  public:
    explicit GdiSurface(DeviceContext dc = nullptr);
    ~GdiSurface() override;
    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    // The device context the next operations draw on. The previous one gets its own pen, brush
    // and font back. May be null: then drawing operations change only the state.
    void SetDc(DeviceContext dc);
    DeviceContext Dc() const { return dc_; }

    ColorRef PenColor() const override { return penColor_; }
    void SetPenColor(ColorRef color) override;
    void SetPenWidth(int32_t width) override;
    void SetBrushColor(ColorRef color) override;
    void SetFontHeight(int32_t height) override;
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;
    // The size of the cells TextOut would fill for `text` (0 x 0 without a device context).
    void TextExtent(const std::string& text, int32_t& width, int32_t& height);

    int32_t PenWidth() const { return penWidth_; }
    ColorRef BrushColor() const { return brushColor_; }
    int32_t FontHeight() const { return fontHeight_; }
    // The face the text is written in, chosen at the first TextOut; empty before it.
    const std::wstring& FontFace() const { return fontFace_; }

  private:
    // One of the surface's GDI objects and whether it is selected into the current DC.
    struct Slot {
        GdiObject object;
        void* original = nullptr; // what the DC had selected before ours
        bool dirty = true;        // the state changed since the object was made
    };
    void select(Slot& slot, GdiObject (GdiSurface::*make)());
    void restore(Slot& slot);
    GdiObject makePen();
    GdiObject makeBrush();
    GdiObject makeFont();
    void chooseFontFace();

    DeviceContext dc_ = nullptr;
    ColorRef penColor_ = 0x000000;
    int32_t penWidth_ = 1;
    ColorRef brushColor_ = 0xFFFFFF;
    int32_t fontHeight_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    std::wstring fontFace_;
    Slot pen_;
    Slot brush_;
    Slot font_;
};

} // namespace vrin
