// SPDX-License-Identifier: MIT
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
#include "ui/Menu.h"

namespace vrin::ui {

// What the window tells its owner.
class FormEvents {
  public:
    virtual ~FormEvents() = default;
    // Every request to close the window (End, the close box, the window menu, the keyboard);
    // true lets the window close and the program end.
    virtual bool CloseQuery() = 0;
    // The desktop session ends (log-off, shut-down; on Linux also a signal that asks the program
    // to stop): the window agrees, and the program ends without the close sequence. A close
    // request that comes after it must let the window close.
    virtual void SessionEnding() = 0;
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

    // The client area in the display's device pixels: the size of a drawing that the window shows
    // pixel for pixel. The client size where a layout pixel is one device pixel, which is all a
    // backend without scaled displays needs; a larger size on a display that scales the layout
    // (a device pixel ratio above 1), so that the drawing is made at the display's resolution.
    virtual Size DrawingSize() const { return {ClientWidth(), ClientHeight()}; }

    virtual Surface& DrawingSurface() = 0;
    // Points DrawingSurface at a fresh drawing `width` x `height` device pixels in the window's
    // colour; shown over the client area, it is DrawingSize() pixels for the whole area.
    // Throws OutOfResourcesError where the drawing cannot be made.
    virtual void BeginDrawing(int32_t width, int32_t height) = 0;
    virtual void EndDrawing() = 0;

    // A short notice that names what a command did, shown for a few seconds in `area` (client
    // coordinates; the text may wrap inside it, placed at its bottom); it takes no focus, needs
    // no click, and lets clicks through to the controls under it.
    virtual void ShowNotice(const std::string& text, const Rect& area) = 0;

    // Long work (ui/LongWork.h). ShowWork shows `caption`, a progress bar and a Cancel button
    // at the bottom of `area` (client coordinates, left of the panel), and greys every control and
    // menu item (their clicks, keys and shortcuts are dropped, not kept for later) until
    // EndWork, which gives them back as they were. `cancel` runs on the Cancel button and on
    // Escape. SetWorkDone shows the fraction done, 0 to 1.
    virtual void ShowWork(const std::string& caption, const Rect& area,
                          std::function<void()> cancel) = 0;
    virtual void SetWorkDone(double fraction) = 0;
    virtual void EndWork() = 0;
    // Moves what ShowWork shows to the bottom of `area` after the window has changed its size;
    // nothing while no work is shown.
    virtual void PlaceWork(const Rect& area) = 0;
    // Takes the window's events, repaints included, until `finished` returns true; it is asked
    // again every few milliseconds. False where the program ends first (its event loop quits).
    virtual bool TakeEventsUntil(const std::function<bool()>& finished) = 0;

    // Adds an item at the end of the drawing area's context menu (ui/Menu.h); `startsGroup` puts
    // a separator before it. `shortcut` is written the portable way ("Ctrl+Shift+S", "Alt+Left",
    // "F1"); it is shown in the menu and runs the command from anywhere in the window. A command
    // started while a spin entry is being typed in ends the typing first: the entry's correction
    // runs, as when a click on a button takes the focus from it.
    virtual MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut,
                                  std::function<void()> command, bool startsGroup) = 0;
};

} // namespace vrin::ui
