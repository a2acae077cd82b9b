// SPDX-License-Identifier: MIT
// The form's controls on real Win32 controls:
// - Win32Panel: a window of its own class that paints one-pixel light and dark bevels and a
//   centred caption; it never takes the focus;
// - PushButton: a system push button; a click, Space and Enter run its command, after the focus
//   has moved to it;
// - SpinEntry: a sunken box holding a system edit and two arrow buttons of the program's own.
//   Typing passes ui::AcceptsTypedCharacter (a refused key, Enter included, gives the default
//   alert sound, MessageBeep(MB_OK)); every edit goes to SpinSetting::SetText; Up and Down step;
//   the whole text is selected when the focus arrives other than by a left click inside;
//   CorrectOnLeave runs when the focus moves to another control of the window; a press on an
//   arrow moves the focus into the entry and steps on the release, and holding it steps after
//   ui::RepeatDelayMs and then every ui::RepeatIntervalMs (SetTimer);
// - RadioGroup: a framed box with the setting's caption and one system radio button per item, in
//   the setting's columns. The group keeps the marks itself, so "none chosen" shows no mark; a
//   click or Space chooses an item, the arrow keys move the choice, and the Tab order stops at
//   the chosen item (the first where none is chosen).
// Every control shows each change of its setting at once, whoever made it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flake/ChoiceSetting.h"
#include "flake/SpinSetting.h"
#include "ui/ArrowRepeat.h"
#include "ui/Controls.h"
#include "ui/SpinEntryPolicy.h"
#include "win32/WinApi.h"
#include "win32/WindowObject.h"

namespace vrin {

class Win32Form;

// What the form needs of each of its controls.
class Win32Control {
  public:
    virtual ~Win32Control() = default;
    // The control's outer window.
    virtual HWND Window() const = 0;
    // Where the Tab order puts the focus; null for a control that never takes it.
    virtual HWND FocusWindow() { return nullptr; }
    // Whether `window` is one of the windows the control takes the focus with.
    virtual bool HoldsFocusWindow(HWND window) const {
        return window != nullptr && window == Window();
    }
    // A notification (WM_COMMAND code) from the control's own system window.
    virtual void Command(WORD) {}
    // Moves the focus into the control for the Tab order.
    virtual void TakeTabFocus();
    // Places and letters the control anew at the form's present scale.
    virtual void Rescale() {}

    // The control of the program behind a window, or null.
    static Win32Control* Of(HWND window);
    // Passes a WM_COMMAND that a parent window received on to the control that sent it.
    static void ReflectCommand(WPARAM wParam, LPARAM lParam);

  protected:
    void Register(HWND window);
};

// The part of ui::Control that every control shares.
template <class Interface> class ControlOf : public Interface, public Win32Control {
  public:
    explicit ControlOf(Win32Form& form) : form_(form) {}

    // In layout pixels, placed at the form's scale (Win32Form::ToDevice).
    void SetBounds(const ui::Rect& b) override;
    ui::Rect Bounds() const override;
    void Rescale() override;
    void SetHint(const std::string& text) override;
    // The name is the window text of the control's outer window; a push button's name is its
    // caption, which it keeps.
    void SetAccessibleName(const std::string& name) override;

  protected:
    Win32Form& form_;
    ui::Rect bounds_; // in layout pixels
};

class Win32Panel : public WindowObject, public ControlOf<ui::Panel> {
  public:
    Win32Panel(Win32Form& form, HWND parent, const ui::Rect& bounds, ui::Bevel outer,
               ui::Bevel inner, const std::string& caption);
    HWND Window() const override { return hwnd_; }

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    ui::Bevel outer_;
    ui::Bevel inner_;
    std::wstring caption_;
};

class PushButton : public ControlOf<ui::Button> {
  public:
    PushButton(Win32Form& form, HWND parent, const ui::Rect& bounds, const std::string& caption,
               std::function<void()> command);
    ~PushButton() override;
    HWND Window() const override { return hwnd_; }
    HWND FocusWindow() override { return hwnd_; }
    void Command(WORD code) override;
    void SetAccessibleName(const std::string&) override {}

  private:
    void Rescale() override;
    HWND hwnd_ = nullptr;
    std::function<void()> command_;
};

class SpinEntry;

// One arrow button of a spin entry. It never takes the focus. Its press, repeat and release
// follow ui::ArrowRepeat, timed by the window's own timer.
class SpinArrow : public WindowObject, private ui::RepeatTimer {
  public:
    SpinArrow(SpinEntry& entry, ui::StepDirection direction);

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Start(int32_t milliseconds) override;
    void Stop() override;
    // Ends the press; where `stepIfOver`, steps once if the pointer is over the button.
    void release(bool stepIfOver);
    bool over(LPARAM lParam) const;

    SpinEntry& entry_;
    ui::StepDirection direction_;
    ui::ArrowRepeat repeat_;
};

class SpinEntry : public WindowObject, public ControlOf<ui::SpinEntry> {
  public:
    static constexpr int ArrowWidth = 12;

    SpinEntry(Win32Form& form, HWND parent, const ui::Rect& bounds, SpinSetting& setting);
    HWND Window() const override { return hwnd_; }
    HWND FocusWindow() override { return edit_; }
    bool HoldsFocusWindow(HWND window) const override {
        return window != nullptr && window == edit_;
    }

    SpinSetting& Setting() const { return setting_; }
    HWND Edit() const { return edit_; }
    void FocusEdit();
    void Step(ui::StepDirection direction);

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void Rescale() override;
    static LRESULT EditHandler(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void showText();
    void layout();

    SpinSetting& setting_;
    HWND edit_ = nullptr;
    SpinArrow up_;
    SpinArrow down_;
    bool showing_ = false; // the text is being shown, not edited
    wchar_t decimalSeparator_ = L'.';
};

class RadioGroup : public WindowObject, public ControlOf<ui::RadioGroup> {
  public:
    // The items in the window font of character height `fontHeight` (layout pixels).
    RadioGroup(Win32Form& form, HWND parent, const ui::Rect& bounds, ChoiceSetting& setting,
               int32_t fontHeight);
    HWND Window() const override { return hwnd_; }
    HWND FocusWindow() override;
    bool HoldsFocusWindow(HWND window) const override;
    void TakeTabFocus() override;

    ChoiceSetting& Setting() const { return setting_; }
    const std::vector<HWND>& Items() const { return items_; }

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    static LRESULT ItemHandler(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void showIndex();
    void layout();
    void focusItem(size_t index);
    int captionHeight() const;
    void Rescale() override;

    ChoiceSetting& setting_;
    int32_t fontHeight_;
    HFONT font_;
    std::vector<HWND> items_;
    bool focusing_ = false; // the program itself moves the focus to an item
};

} // namespace vrin
