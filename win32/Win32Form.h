// SPDX-License-Identifier: MIT
// The program's window on Win32: a top-level window of its own class with the system's
// button-face background, the window font, the controls, the Tab order as a cycle of its stops
// in both directions, tooltips, the kept drawing (our rasteriser's pixels in a DIB section, painted
// in WM_PAINT), close requests asking FormEvents::CloseQuery, the notice line, and the placement at
// the centre of the virtual desktop at the first show, and the drawing area's context menu (a popup
// menu on a right click left of the panel, the Menu key and Shift+F10) whose items' shortcuts work
// from anywhere in the window.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "ui/Form.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"
#include "win32/PixelSurface.h"
#include "win32/Win32Controls.h"
#include "win32/WindowObject.h"

namespace vrin {

class Win32Form : public WindowObject, public ui::Form {
  public:
    // The window font's character height, in pixels.
    static constexpr int FontHeight = 12;

    explicit Win32Form(ui::FormEvents& events);
    ~Win32Form() override;

    // ui::Form
    void SetCaption(const std::string& caption) override;
    ui::Panel& AddPanel(ui::Panel* parent, const ui::Rect& bounds, ui::Bevel outer, ui::Bevel inner,
                        const std::string& caption) override;
    ui::Button& AddButton(ui::Panel& parent, const ui::Rect& bounds, const std::string& caption,
                          std::function<void()> command) override;
    ui::SpinEntry& AddSpinEntry(ui::Panel& parent, const ui::Rect& bounds,
                                SpinSetting& setting) override;
    ui::RadioGroup& AddRadioGroup(ui::Panel& parent, const ui::Rect& bounds, ChoiceSetting& setting,
                                  int32_t itemHeight) override;
    void SetTabOrder(const std::vector<ui::Control*>& stops) override;
    void FocusControl(ui::Control& control) override;
    // The client area in layout pixels; DrawingSize in the display's device pixels.
    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    ui::Size DrawingSize() const override;
    // In layout pixels, as the window system's frame is at the display's scale.
    ui::Size OuterSize() const override;
    void SetOuterSize(const ui::Size& size) override;
    bool Visible() const override;
    void Show() override;
    void Close() override;
    Surface& DrawingSurface() override { return surface_; }
    void BeginDrawing(int32_t width, int32_t height) override;
    void EndDrawing() override;
    void ShowNotice(const std::string& text, const ui::Rect& area) override;
    ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut,
                              std::function<void()> command, bool startsGroup) override;
    void ShowWork(const std::string& caption, const ui::Rect& area,
                  std::function<void()> cancel) override;
    void SetWorkDone(double fraction) override;
    void EndWork() override;
    void PlaceWork(const ui::Rect& area) override;
    bool TakeEventsUntil(const std::function<bool()>& finished) override;

    // Keys the window handles before they are translated and dispatched: Tab and Shift+Tab move
    // through the Tab order, Enter clicks a focused push button, Shift+F10 opens the context
    // menu, and the menu items' shortcuts run their commands. True when the message was used.
    bool PreTranslate(const MSG& message);

    // The window font (character height `height` in layout pixels; 0: the window's own), at the
    // display's scale.
    HFONT Font(int height = 0);
    // The dots per inch of the display the window is on (96 where the system scales nothing),
    // and layout pixels in the device pixels of that display (ui/Geometry.h).
    int32_t Dpi() const { return dpi_; }
    int ToDevice(int v) const { return ui::ScaleToDpi(v, dpi_); }
    ui::Rect ToDevice(const ui::Rect& r) const { return ui::ScaleToDpi(r, dpi_); }
    // Shows `text` as the tooltip of `window` and of every window inside it.
    void AddHint(HWND window, const std::string& text);

    // What the last drawing made while the window was shown left; null before.
    const DibSection* KeptDrawing() const { return kept_.get(); }
    HWND NoticeWindow() const { return notice_; }
    HMENU ContextMenu() const { return menu_; }
    // The strip of long work: its Cancel button; null until the first long work.
    HWND WorkCancelButton() const { return workCancel_; }

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    class Item;
    // The work strip's three windows at the bottom of `area`; `show` is SWP_SHOWWINDOW or 0.
    void placeWork(const ui::Rect& area, UINT show);
    HWND parentWindow(ui::Panel* panel) const;
    template <class Control> Control& keep(std::unique_ptr<Control> control);
    void moveFocus(int direction);
    void paint();
    // The window moved to a display of another scale: every control placed and lettered anew.
    void rescale(int32_t dpi, const RECT& suggested);
    void placeOnDesktop();
    void popupMenu(POINT screen);
    void runItem(Item& item);
    bool runShortcut(const MSG& message);

    ui::FormEvents& events_;
    bool ready_ = false;
    bool placed_ = false;
    int32_t dpi_ = ui::LayoutDpi;
    std::map<int, GdiObject> fonts_;
    HWND tooltips_ = nullptr;
    HWND notice_ = nullptr;
    HWND lastFocus_ = nullptr;
    PixelSurface surface_;
    std::unique_ptr<DibSection> drawing_;
    std::unique_ptr<DibSection> kept_;
    std::vector<std::unique_ptr<Win32Control>> controls_;
    std::vector<Win32Control*> tabStops_;
    HMENU menu_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
    HWND workCaption_ = nullptr;
    HWND workBar_ = nullptr;
    HWND workCancel_ = nullptr;
    std::function<void()> cancelWork_;
    // What ShowWork greyed, given back by EndWork.
    std::vector<HWND> greyed_;
    std::vector<Item*> greyedItems_;
    HWND focusBeforeWork_ = nullptr;
};

} // namespace vrin
