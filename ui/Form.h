// The program's one window as the program sees it: a caption, a client area that the program
// draws on, the controls on it, the Tab order, and the close requests. A backend implements it
// over a real window of its platform.
//
// Drawing: the window has one drawing surface for the whole run, whose pen, brush and font state
// carries over from one drawing to the next. BeginDrawing points it at a fresh drawing of the
// client area; EndDrawing shows that drawing, and the window then paints it again whenever it is
// exposed, until the next drawing. A drawing made while the window is hidden is thrown away; a
// backend need not make its pixels at all, only the surface's state changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flake/ChoiceSetting.h"
#include "flake/SpinSetting.h"
#include "flake/Surface.h"
#include "ui/Controls.h"
#include "ui/Geometry.h"

namespace vrin::ui {

// What the window tells its owner.
class FormEvents {
  public:
    virtual ~FormEvents() = default;
    // Every request to close the window (End, the close box, the window menu, the keyboard);
    // true lets the window close and the program end.
    virtual bool CloseQuery() = 0;
    // The client area has a new size.
    virtual void Resized() = 0;
};

class Form {
  public:
    virtual ~Form() = default;

    virtual void SetCaption(const std::string& caption) = 0;

    // Controls, made on `parent` (a panel of this form; null: the client area itself), at their
    // bounds, in the order they were made. The form owns them.
    virtual Panel& AddPanel(Panel* parent, const Rect& bounds, Bevel outer, Bevel inner,
                            const std::string& caption = std::string()) = 0;
    virtual Button& AddButton(Panel& parent, const Rect& bounds, const std::string& caption,
                              std::function<void()> command) = 0;
    virtual SpinEntry& AddSpinEntry(Panel& parent, const Rect& bounds, SpinSetting& setting) = 0;
    // `itemHeight` 0 takes the window font; another value asks for that character height.
    virtual RadioGroup& AddRadioGroup(Panel& parent, const Rect& bounds, ChoiceSetting& setting,
                                      int32_t itemHeight = 0) = 0;

    // The Tab order: Tab moves through `stops` in this order and from the last back to the
    // first, Shift+Tab the other way round. A radio group is one stop, at its chosen item.
    virtual void SetTabOrder(const std::vector<Control*>& stops) = 0;
    // Gives the focus to a control, as a click on it would.
    virtual void FocusControl(Control& control) = 0;

    // The drawing area: the whole client area.
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // The size with the frame that the window system adds, where it reports one.
    virtual Size OuterSize() const = 0;
    virtual void SetOuterSize(const Size& size) = 0;
    virtual bool Visible() const = 0;
    // Shows the window, centred on the desktop the first time.
    virtual void Show() = 0;
    // Asks the window to close, as the close box does.
    virtual void Close() = 0;

    virtual Surface& DrawingSurface() = 0;
    // Points DrawingSurface at a fresh drawing `width` x `height` in the window's colour.
    // Throws OutOfResourcesError where the drawing cannot be made.
    virtual void BeginDrawing(int32_t width, int32_t height) = 0;
    virtual void EndDrawing() = 0;

    // A short notice that names what a command did, shown for a few seconds in `area` (client
    // coordinates; the text may wrap inside it, placed at its bottom); it takes no focus, needs
    // no click, and lets clicks through to the controls under it.
    virtual void ShowNotice(const std::string& text, const Rect& area) = 0;
};

} // namespace vrin::ui
