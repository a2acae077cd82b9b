// SPDX-License-Identifier: MIT
#include "win32/GdiSurface.h"

#include <climits>

#include "base/Errors.h"
#include "win32/WinApi.h"
#include "win32/WindowFont.h"

namespace vrin {

namespace {

// Draws lines, rectangles and text through GDI on the device context set at the time. The setters
// only record a value and mark its slot dirty; the next drawing call that needs the object has
// select() make it and put it into the DC. SetDc gives the old device its own objects back, while
// the surface's objects live on for the next one. Without a device, the state still changes but
// nothing is drawn. GDI results passed through this check turn into OutOfResourcesError when they
// fail.
void check(BOOL ok) {
    if (!ok) {
        throw OutOfResourcesError();
    }
}

} // namespace

void GdiObjectDeleter::operator()(void* object) const {
    DeleteObject(static_cast<HGDIOBJ>(object));
}

GdiSurface::GdiSurface(DeviceContext dc) {
    SetDc(dc);
}

// Deselects the surface's objects before the slots delete them, so the DC must still exist at this
// point.
GdiSurface::~GdiSurface() {
    SetDc(nullptr);
}

void GdiSurface::SetDc(DeviceContext dc) {
    // restore() works on dc_, so it has to run before dc_ is replaced.
    if (dc_ != nullptr) {
        restore(pen_);
        restore(brush_);
        restore(font_);
    }
    dc_ = dc;
    if (dc_ != nullptr) {
        // The surface draws by plain copy, text from the top-left corner of its first cell,
        // and carries its current position over from the previous device.
        SetROP2(dc_, R2_COPYPEN);
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        check(MoveToEx(dc_, x_, y_, nullptr));
    }
}

void GdiSurface::restore(Slot& slot) {
    // A non-null `original` also means that the slot's object is selected. Clearing it makes
    // select() put the same object into the next device without making it anew.
    if (slot.original != nullptr) {
        SelectObject(dc_, static_cast<HGDIOBJ>(slot.original));
        slot.original = nullptr;
    }
}

// Makes the slot's object anew if the state changed, and selects it into the DC. The object it
// replaces is deleted only once it is no longer selected.
void GdiSurface::select(Slot& slot, GdiObject (GdiSurface::*make)()) {
    if (slot.dirty || !slot.object) {
        GdiObject made = (this->*make)();
        // Our older object is selected, so the new one takes its place directly and `original`
        // keeps the DC's own. If that fails, the old object stays selected and the slot stays
        // dirty.
        if (slot.original != nullptr) {
            if (SelectObject(dc_, made.get()) == nullptr) {
                throw OutOfResourcesError();
            }
        }
        slot.object = std::move(made);
        slot.dirty = false;
    }
    if (slot.original == nullptr) {
        HGDIOBJ previous = SelectObject(dc_, slot.object.get());
        if (previous == nullptr) {
            throw OutOfResourcesError();
        }
        slot.original = previous;
    }
}

GdiObject GdiSurface::makePen() {
    HPEN pen;
    if (penWidth_ <= 1) {
        // Width 0 gives a pen one pixel wide whatever the DC's scaling is.
        pen = CreatePen(PS_SOLID, 0, penColor_);
    } else {
        const LOGBRUSH solid{BS_SOLID, penColor_, 0};
        pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                           static_cast<DWORD>(penWidth_), &solid, 0, nullptr);
    }
    if (pen == nullptr) {
        throw OutOfResourcesError();
    }
    return GdiObject(pen);
}

GdiObject GdiSurface::makeBrush() {
    LOGBRUSH hollow{BS_NULL, 0, 0};
    // ClearBrush becomes a hollow brush, which leaves the inside of a rectangle as it was.
    HBRUSH brush =
        brushColor_ == ClearBrush ? CreateBrushIndirect(&hollow) : CreateSolidBrush(brushColor_);
    if (brush == nullptr) {
        throw OutOfResourcesError();
    }
    return GdiObject(brush);
}

void GdiSurface::chooseFontFace() {
    fontFace_ = WindowFace();
}

GdiObject GdiSurface::makeFont() {
    if (fontFace_.empty()) {
        chooseFontFace();
    }
    // A positive height asks for that character cell; no smoothing, so that the text has the
    // one colour black on the brush colour.
    HFONT font = CreateFontW(fontHeight_, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                             VARIABLE_PITCH | FF_SWISS, fontFace_.c_str());
    if (font == nullptr) {
        throw OutOfResourcesError();
    }
    // The DC can name the face only while the font is selected, so it is selected briefly and the
    // previous one put back, leaving the slot's bookkeeping true. Later fonts then ask for this
    // face by name.
    if (fontFace_.empty()) {
        // The font mapper's choice: name it after what the DC reports once it is selected.
        HGDIOBJ previous = SelectObject(dc_, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, face);
        SelectObject(dc_, previous);
        fontFace_ = face;
    }
    return GdiObject(font);
}

void GdiSurface::SetPenColor(ColorRef color) {
    color &= 0xFFFFFF;
    // An earlier pending change is kept: going from black to red and back before drawing still
    // leaves the slot dirty, which costs only a new pen.
    pen_.dirty = pen_.dirty || color != penColor_;
    penColor_ = color;
}

void GdiSurface::SetPenWidth(int32_t width) {
    pen_.dirty = pen_.dirty || width != penWidth_;
    penWidth_ = width;
}

void GdiSurface::SetBrushColor(ColorRef color) {
    // ClearBrush is tested before the mask, so that it is stored unaltered and makeBrush and
    // TextOut can recognise it.
    color = color == ClearBrush ? ClearBrush : color & 0xFFFFFF;
    brush_.dirty = brush_.dirty || color != brushColor_;
    brushColor_ = color;
}

void GdiSurface::SetFontHeight(int32_t height) {
    font_.dirty = font_.dirty || height != fontHeight_;
    fontHeight_ = height;
}

void GdiSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (dc_ == nullptr) {
        return;
    }
    select(pen_, &GdiSurface::makePen);
    select(brush_, &GdiSurface::makeBrush);
    check(::Rectangle(dc_, x1, y1, x2, y2));
}

void GdiSurface::MoveTo(int32_t x, int32_t y) {
    // Recorded even without a device, so that SetDc can move the next one to this point.
    x_ = x;
    y_ = y;
    if (dc_ != nullptr) {
        check(MoveToEx(dc_, x, y, nullptr));
    }
}

void GdiSurface::LineTo(int32_t x, int32_t y) {
    if (dc_ != nullptr) {
        select(pen_, &GdiSurface::makePen);
        check(::LineTo(dc_, x, y));
    }
    // Reached without a device too, so the position follows the line; if GDI fails, the throw
    // above leaves it at the old point.
    x_ = x;
    y_ = y;
}

void GdiSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (dc_ == nullptr) {
        return;
    }
    // TextOutA takes the length as an int, so a longer text is refused before the cast could
    // change it.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        throw OutOfResourcesError();
    }
    select(font_, &GdiSurface::makeFont);
    // The background mode and colours belong to the DC and no slot tracks them, so they are set at
    // each call. A clear brush leaves the cells behind the text unfilled.
    if (brushColor_ == ClearBrush) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, brushColor_);
    }
    SetTextColor(dc_, RGB(0, 0, 0));
    check(TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size())));
}

void GdiSurface::TextExtent(const std::string& text, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (dc_ == nullptr) {
        return;
    }
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        throw OutOfResourcesError();
    }
    // Selects the same font as TextOut does, so the measured size matches the text it would draw.
    select(font_, &GdiSurface::makeFont);
    SIZE size{};
    check(GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size));
    width = size.cx;
    height = size.cy;
}

} // namespace vrin
