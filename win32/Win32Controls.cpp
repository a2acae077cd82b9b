// SPDX-License-Identifier: MIT
#include "win32/Win32Controls.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/Errors.h"
#include "ui/EntryRules.h"
#include "ui/RadioItems.h"
#include "ui/SpinEntryPolicy.h"
#include "win32/Win32Form.h"
#include "win32/WinText.h"

namespace vrin {

namespace {

// Puts the form's panel, push button, spin entry and radio group on native windows. Each control's
// outer window carries a property that leads back to its C++ object, by which a parent hands
// WM_COMMAND on to the control that sent it. Spin entries and radio groups keep their value in a
// setting: user input goes to the setting, and an observer brings the result back to the window.
// Flags mark the changes the program makes itself, so that these are not taken for input. Bounds
// are kept in layout pixels and turned into device pixels again at each rescale.
const wchar_t* const ControlProperty = L"VrinControl";
// Timer ids count per window, so both arrows of an entry can use the same one.
constexpr UINT_PTR RepeatTimerId = 1;

// Takes `b` in device pixels, relative to the parent's client area. The window only borrows
// `font`, which must stay valid until another is set or the window is gone.
HWND makeSystemWindow(const wchar_t* className, DWORD style, HWND parent, const ui::Rect& b,
                      const std::wstring& text, HFONT font) {
    HWND window = CreateWindowExW(0, className, text.c_str(), style, b.left, b.top, b.width,
                                  b.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        throw OutOfResourcesError();
    }
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return window;
}

// One bevel of one pixel around `r`: light on the top and left edges when raised, dark when
// lowered, the other way round on the bottom and right edges.
void drawBevel(HDC dc, const RECT& r, ui::Bevel bevel) {
    if (bevel == ui::Bevel::None) {
        return;
    }
    const bool raised = bevel == ui::Bevel::Raised;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    // ETO_OPAQUE with no text fills the rectangle with the background colour, so no brush has to
    // be made and freed.
    const auto line = [dc](COLORREF color, int x1, int y1, int x2, int y2) {
        const RECT edge{x1, y1, x2, y2};
        SetBkColor(dc, color);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &edge, nullptr, 0, nullptr);
    };
    // The bottom and right edges are drawn last and so own the shared corners: in a raised 10 by
    // 10 box the pixels (9, 0) and (0, 9) end up dark.
    line(raised ? light : dark, r.left, r.top, r.right, r.top + 1);
    line(raised ? light : dark, r.left, r.top, r.left + 1, r.bottom);
    line(raised ? dark : light, r.left, r.bottom - 1, r.right, r.bottom);
    line(raised ? dark : light, r.right - 1, r.top, r.right, r.bottom);
}

// The high bit means the key is down, the low bit only that it is toggled. The state is that of
// the message being handled, not of the keyboard at this instant.
bool keyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

// --- Win32Control ---

void Win32Control::Register(HWND window) {
    // The pointer is stored as a Win32Control*, the type Of() casts back to. Storing a derived
    // pointer instead could give a wrong address where a class has several bases.
    SetPropW(window, ControlProperty, static_cast<HANDLE>(this));
}

// Null for a null window and for one that was never registered, such as the edit field inside a
// spin entry.
Win32Control* Win32Control::Of(HWND window) {
    return window == nullptr ? nullptr
                             : static_cast<Win32Control*>(GetPropW(window, ControlProperty));
}

// For a control's notification lParam is the control's window and the high word of wParam its
// code. Menu commands have a zero lParam, find no control and are dropped.
void Win32Control::ReflectCommand(WPARAM wParam, LPARAM lParam) {
    if (Win32Control* control = Of(reinterpret_cast<HWND>(lParam))) {
        control->Command(HIWORD(wParam));
    }
}

// A control with no window to focus leaves the focus where it is.
void Win32Control::TakeTabFocus() {
    if (HWND target = FocusWindow()) {
        SetFocus(target);
    }
}

// The layout bounds are stored before scaling, so that Rescale() starts from them each time and
// rounding does not add up over several DPI changes.
template <class Interface> void ControlOf<Interface>::SetBounds(const ui::Rect& b) {
    bounds_ = b;
    const ui::Rect d = form_.ToDevice(b);
    MoveWindow(Window(), d.left, d.top, d.width, d.height, TRUE);
}

template <class Interface> void ControlOf<Interface>::Rescale() {
    SetBounds(bounds_);
}

// Asks the window where it really is instead of returning bounds_. GetWindowRect answers in screen
// coordinates, hence the mapping to the parent before scaling back to layout pixels.
template <class Interface> ui::Rect ControlOf<Interface>::Bounds() const {
    RECT r{};
    GetWindowRect(Window(), &r);
    // The count of 2 maps the RECT as two points, its top left and its bottom right corner.
    MapWindowPoints(HWND_DESKTOP, GetParent(Window()), reinterpret_cast<POINT*>(&r), 2);
    return ui::ScaleFromDpi(ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top},
                            form_.Dpi());
}

template <class Interface> void ControlOf<Interface>::SetHint(const std::string& text) {
    form_.AddHint(Window(), text);
}

// A panel and a radio group paint their captions from other sources, so for them this changes the
// name but not what they draw.
template <class Interface> void ControlOf<Interface>::SetAccessibleName(const std::string& name) {
    SetWindowTextW(Window(), Wide(name).c_str());
}

// --- Win32Panel ---

Win32Panel::Win32Panel(Win32Form& form, HWND parent, const ui::Rect& bounds, ui::Bevel outer,
                       ui::Bevel inner, const std::string& caption)
    : ControlOf(form), outer_(outer), inner_(inner), caption_(Wide(caption)) {
    bounds_ = bounds;
    // The caption is also the window text, which names the panel for screen readers.
    Create(PanelClass, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
           form.ToDevice(bounds), caption_);
    // Possible only after Create, which makes the window that the property is attached to.
    Register(hwnd_);
}

LRESULT Win32Panel::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        drawBevel(dc, r, outer_);
        // The inner bevel lies one pixel further in only where an outer one was drawn; otherwise
        // it takes the edge itself.
        if (outer_ != ui::Bevel::None) {
            InflateRect(&r, -1, -1);
        }
        drawBevel(dc, r, inner_);
        if (!caption_.empty()) {
            // The rectangle may have been shrunk for the inner bevel; the caption is centred in
            // the whole client area.
            GetClientRect(hwnd_, &r);
            HGDIOBJ previous = SelectObject(dc, form_.Font());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The form's font must not stay selected in the DC once painting ends.
            SelectObject(dc, previous);
        }
        EndPaint(hwnd_, &ps);
        return 0;
    }
    // Controls placed on the panel notify it as their parent, so it has to pass their commands on.
    case WM_COMMAND:
        Win32Control::ReflectCommand(wParam, lParam);
        return 0;
    default:
        return WindowObject::Handle(message, wParam, lParam);
    }
}

// --- PushButton ---

PushButton::PushButton(Win32Form& form, HWND parent, const ui::Rect& bounds,
                       const std::string& caption, std::function<void()> command)
    : ControlOf(form), command_(std::move(command)) {
    // `command` must hold a callable: Command() calls it without a check, and an empty
    // std::function throws.
    bounds_ = bounds;
    hwnd_ = makeSystemWindow(L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, parent,
                             form.ToDevice(bounds), Wide(caption), form.Font());
    Register(hwnd_);
}

// A system control keeps the font it was given, so the form's font for the new DPI has to be sent
// again.
void PushButton::Rescale() {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
    ControlOf::Rescale();
}

// The window may be gone already, since destroying a parent window destroys its children too.
PushButton::~PushButton() {
    if (IsWindow(hwnd_)) {
        RemovePropW(hwnd_, ControlProperty);
        DestroyWindow(hwnd_);
    }
}

void PushButton::Command(WORD code) {
    if (code != BN_CLICKED) {
        return;
    }
    // A click takes the focus on the press already; a BM_CLICK sent by the program may not.
    if (GetFocus() != hwnd_) {
        SetFocus(hwnd_);
    }
    command_();
}

// --- SpinArrow ---

SpinArrow::SpinArrow(SpinEntry& entry, ui::StepDirection direction)
    : entry_(entry), direction_(direction), repeat_(*this, [this] { entry_.Step(direction_); }) {
    // The entry's window must exist by now, as it is the parent. The size of one pixel lasts until
    // the entry's layout() places the arrow.
    Create(ArrowClass, 0, WS_CHILD | WS_VISIBLE, entry.Window(), {0, 0, 1, 1});
}

// Setting a timer whose id is already running replaces it, so the interval can change without a
// Stop() in between.
void SpinArrow::Start(int32_t milliseconds) {
    SetTimer(hwnd_, RepeatTimerId, static_cast<UINT>(milliseconds), nullptr);
}

void SpinArrow::Stop() {
    KillTimer(hwnd_, RepeatTimerId);
}

// The coordinates are signed, because with the mouse captured the pointer can be left of or above
// the arrow: a low word of 0xFFFB is -5. PtInRect leaves out the right and bottom edges, so in a
// client 16 wide x = 15 is over and x = 16 is not.
bool SpinArrow::over(LPARAM lParam) const {
    RECT r;
    GetClientRect(hwnd_, &r);
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&r, p) != FALSE;
}

// Ends a press, for the button coming up (a step if the arrow is still pushed) and for a lost
// capture (no step). Without a press it does nothing, so a second call is harmless.
void SpinArrow::release(bool stepIfOver) {
    if (!repeat_.Held()) {
        return;
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    // Released before the capture goes, so that the capture's loss is no second release.
    repeat_.Release(stepIfOver && repeat_.Pushed());
    // When the capture was lost to another window, that window holds it now and must not be robbed
    // of it.
    if (GetCapture() == hwnd_) {
        ReleaseCapture();
    }
}

LRESULT SpinArrow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        UINT state = direction_ == ui::StepDirection::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
        if (repeat_.Pushed()) {
            state |= DFCS_PUSHED;
        }
        DrawFrameControl(dc, &r, DFC_SCROLL, state);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The press moves the focus into the entry; the step comes on the release, and holding
        // the button repeats it.
        entry_.FocusEdit();
        // With the capture, moves and the button's release arrive here even when the pointer has
        // left the arrow.
        SetCapture(hwnd_);
        repeat_.Press();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (repeat_.Held()) {
            // Repaints only when the pointer crosses the arrow's edge, not on each move.
            const bool pushed = repeat_.Pushed();
            repeat_.Move(over(lParam));
            if (repeat_.Pushed() != pushed) {
                InvalidateRect(hwnd_, nullptr, FALSE);
            }
        }
        return 0;
    case WM_TIMER:
        if (wParam == RepeatTimerId) {
            repeat_.TimerFired();
        }
        return 0;
    case WM_LBUTTONUP:
        release(true);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. If it is another one or none, the press is
        // over without a step.
        if (reinterpret_cast<HWND>(lParam) != hwnd_) {
            release(false);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        // The click itself activates nothing but is still delivered; WM_LBUTTONDOWN then puts the
        // focus into the edit field.
        return MA_NOACTIVATE;
    default:
        return WindowObject::Handle(message, wParam, lParam);
    }
}

// --- SpinEntry ---

SpinEntry::SpinEntry(Win32Form& form, HWND parent, const ui::Rect& bounds, SpinSetting& setting)
    : ControlOf(form), setting_(setting),
      up_((Create(SpinClass, WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT,
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, form.ToDevice(bounds),
                  Wide(setting.Caption())),
           *this),
          ui::StepDirection::Up),
      down_(*this, ui::StepDirection::Down) {
    // The window was made inside the initialiser of up_, because both arrows need it as their
    // parent. This relies on up_ being declared before down_ in the class.
    bounds_ = bounds;
    Register(hwnd_);
    wchar_t separator[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4) > 0 &&
        separator[0] != 0) {
        // Only the first character of the separator is used; if the system gives none, the member
        // keeps its initial value.
        decimalSeparator_ = separator[0];
    }
    edit_ = makeSystemWindow(L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                             hwnd_, {0, 0, 1, 1}, std::wstring(), form.Font());
    // Narrow margins: the entry is only a few digits wide.
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
    // No input method: every character arrives as a key and passes the typing filter.
    ImmAssociateContext(edit_, nullptr);
    // Keys and focus changes go to the edit field and not to the entry's own window, so they have
    // to be caught there.
    Subclass(edit_, this, &SpinEntry::EditHandler);
    layout();
    // The callback holds `this`, so the entry must be alive whenever the setting notifies.
    setting_.AddObserver([this] { showText(); });
    showText();
}

void SpinEntry::FocusEdit() {
    if (GetFocus() != edit_) {
        SetFocus(edit_);
    }
}

// Used by the arrows and by the Up and Down keys. Only the setting is changed here; the field
// follows through the observer.
void SpinEntry::Step(ui::StepDirection direction) {
    ui::Step(setting_, direction);
}

// Shows the setting's text; the caret stays where it is while the texts agree.
void SpinEntry::showText() {
    const std::wstring text = Wide(setting_.Text());
    if (WindowText(edit_) == text) {
        return;
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Read before the text is replaced, since setting a new text resets the selection.
    const bool allSelected =
        ui::KeepsWholeSelection(GetFocus() == edit_, start, end,
                                static_cast<size_t>(std::max(0, GetWindowTextLengthW(edit_))));
    // SetWindowTextW makes the field send EN_CHANGE before it returns. The flag keeps Handle()
    // from giving the program's own text back to the setting as if it had been typed.
    showing_ = true;
    SetWindowTextW(edit_, text.c_str());
    showing_ = false;
    if (allSelected) {
        SendMessageW(edit_, EM_SETSEL, 0, -1);
    }
}

// Works in device pixels. With a client area of 60 by 21 and arrows 15 wide, the field is 45 by 20
// at y = 1, the upper arrow 10 high and the lower 11: the odd pixel goes to the lower one.
void SpinEntry::layout() {
    RECT r;
    GetClientRect(hwnd_, &r);
    const int arrowWidth = form_.ToDevice(ArrowWidth);
    const int width = std::max<int>(1, r.right - arrowWidth);
    const int height = std::max<int>(1, r.bottom);
    MoveWindow(edit_, 0, 1, width, std::max(1, height - 1), TRUE);
    const int upHeight = height / 2;
    MoveWindow(up_.Hwnd(), width, 0, arrowWidth, upHeight, TRUE);
    MoveWindow(down_.Hwnd(), width, upHeight, arrowWidth, height - upHeight, TRUE);
}

void SpinEntry::Rescale() {
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
    ControlOf::Rescale();
    // Called directly because moving the window brings WM_SIZE only if its size really changes.
    layout();
}

LRESULT SpinEntry::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // Creating the window can send WM_SIZE before the field and the arrows exist.
        if (edit_ != nullptr) {
            layout();
        }
        return 0;
    case WM_COMMAND:
        // Every text that results from an edit (typing, Backspace, cut, paste, undo) goes to the
        // setting, so its rules apply at once.
        if (reinterpret_cast<HWND>(lParam) == edit_ && HIWORD(wParam) == EN_CHANGE && !showing_) {
            setting_.SetText(Utf8(WindowText(edit_)));
        }
        return 0;
    case WM_SETFOCUS:
        FocusEdit();
        return 0;
    default:
        return WindowObject::Handle(message, wParam, lParam);
    }
}

// Sees the field's messages first. Returning 0 keeps a message from the field; whatever is not
// answered here goes on to its normal handling.
LRESULT SpinEntry::EditHandler(void* self, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    auto& entry = *static_cast<SpinEntry*>(self);
    switch (message) {
    case WM_CHAR:
        // Backspace and Ctrl combinations such as Ctrl+V also arrive as WM_CHAR, so the rule
        // decides about them too. Text pasted from the field's menu does not pass here and is met
        // by the setting's rules on EN_CHANGE.
        if (!ui::AcceptsTypedCharacter(static_cast<char32_t>(wParam),
                                       static_cast<char32_t>(entry.decimalSeparator_))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_KEYDOWN: {
        const ui::EntryKey key = wParam == VK_UP     ? ui::EntryKey::Up
                                 : wParam == VK_DOWN ? ui::EntryKey::Down
                                                     : ui::EntryKey::Other;
        const bool modifierHeld = keyDown(VK_CONTROL) || keyDown(VK_MENU) || keyDown(VK_SHIFT);
        if (const std::optional<ui::StepDirection> step = ui::KeyStep(key, modifierHeld)) {
            entry.Step(*step);
            // Kept from the field, which would otherwise move its caret on these keys.
            return 0;
        }
        break;
    }
    case WM_SETFOCUS: {
        const LRESULT result = DefaultSubclassProc(window, message, wParam, lParam);
        POINT cursor{};
        GetCursorPos(&cursor);
        RECT r;
        GetWindowRect(window, &r);
        // Both facts are needed to recognise a click into the field: a press on an arrow also has
        // the button down, but with the pointer outside the field.
        if (ui::SelectsAllOnFocus(keyDown(VK_LBUTTON), PtInRect(&r, cursor) != FALSE)) {
            SendMessageW(window, EM_SETSEL, 0, -1);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefaultSubclassProc(window, message, wParam, lParam);
        HWND next = reinterpret_cast<HWND>(wParam);
        // `next` is null when the focus goes to a window of another thread, as when the user
        // switches programs. Only a window under the same top-level window counts as another
        // control.
        const ui::FocusGoesTo where = next == nullptr  ? ui::FocusGoesTo::Elsewhere
                                      : next == window ? ui::FocusGoesTo::ThisEntry
                                      : GetAncestor(next, GA_ROOT) == GetAncestor(window, GA_ROOT)
                                          ? ui::FocusGoesTo::AnotherControl
                                          : ui::FocusGoesTo::Elsewhere;
        if (ui::CorrectsOnLeaving(where)) {
            entry.setting_.CorrectOnLeave();
        }
        return result;
    }
    default:
        break;
    }
    return DefaultSubclassProc(window, message, wParam, lParam);
}

// --- RadioGroup ---

RadioGroup::RadioGroup(Win32Form& form, HWND parent, const ui::Rect& bounds, ChoiceSetting& setting,
                       int32_t fontHeight)
    : ControlOf(form), setting_(setting), fontHeight_(fontHeight), font_(form.Font(fontHeight)) {
    bounds_ = bounds;
    // WM_SIZE may come during this call while there are no items yet; layout() then returns at
    // once and is called again below.
    Create(RadioGroupClass, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent,
           form.ToDevice(bounds), Wide(setting.Caption()));
    Register(hwnd_);
    for (int32_t i = 0; i < setting_.Count(); ++i) {
        // BS_RADIOBUTTON does not mark itself when clicked, so the marks are set by showIndex()
        // alone. The items have no WS_TABSTOP; FocusWindow() names the one that Tab should reach.
        HWND item = makeSystemWindow(L"BUTTON", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, hwnd_,
                                     {0, 0, 1, 1}, Wide(setting_.ItemText(i)), font_);
        Subclass(item, this, &RadioGroup::ItemHandler);
        items_.push_back(item);
    }
    layout();
    setting_.AddObserver([this] { showIndex(); });
    showIndex();
}

// In device pixels, for the font in use now; font_ must therefore be renewed before layout() when
// the DPI changes.
int RadioGroup::captionHeight() const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ previous = SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(hwnd_, dc);
    return metrics.tmHeight;
}

// The items fill the box inside its frame, under its caption, across nearly the whole width since
// the items are long for a box this narrow.
void RadioGroup::layout() {
    if (items_.empty()) {
        return;
    }
    RECT r;
    GetClientRect(hwnd_, &r);
    // Placed in layout pixels, as every backend places them, then put on the display's scale.
    const int dpi = form_.Dpi();
    const int caption = ui::ScaleFromDpi(captionHeight(), dpi);
    const ui::Rect client = ui::ScaleFromDpi(ui::Rect{0, 0, r.right, r.bottom}, dpi);
    const int left = 3;
    const int top = caption + 1;
    const int width = std::max<int>(1, client.width - 5);
    // With a client area of 100 by 80 and a caption of 13, all in layout pixels, the items get
    // left 3, top 14, width 95 and height 63, which leaves 2 pixels at the right and 3 at the
    // bottom.
    const int height = std::max<int>(1, client.height - top - 3);
    std::vector<ui::Rect> places =
        ui::RadioItemPlaces(ui::Rect{left, top, width, height}, static_cast<int32_t>(items_.size()),
                            setting_.Columns(), caption);
    for (ui::Rect& place : places) {
        place = ui::ScaleToDpi(place, dpi);
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        // There must be a place for each item, as `places` is indexed without a check.
        MoveWindow(items_[i], places[i].left, places[i].top, places[i].width, places[i].height,
                   TRUE);
    }
}

void RadioGroup::Rescale() {
    font_ = form_.Font(fontHeight_);
    for (HWND item : items_) {
        SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    ControlOf::Rescale();
    layout();
}

// Sets every item, so the old mark goes as the new one comes. An index that matches no item, such
// as -1, leaves them all unmarked.
void RadioGroup::showIndex() {
    const int32_t index = setting_.ItemIndex();
    for (size_t i = 0; i < items_.size(); ++i) {
        SendMessageW(items_[i], BM_SETCHECK,
                     static_cast<int32_t>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

HWND RadioGroup::FocusWindow() {
    if (items_.empty()) {
        return nullptr;
    }
    return items_[static_cast<size_t>(
        ui::RadioTabItem(setting_.ItemIndex(), static_cast<int32_t>(items_.size())))];
}

bool RadioGroup::HoldsFocusWindow(HWND window) const {
    return window != nullptr && std::find(items_.begin(), items_.end(), window) != items_.end();
}

// Goes through focusItem() instead of a plain SetFocus, so that tabbing into a group does not
// choose an item. An empty group takes no focus.
void RadioGroup::TakeTabFocus() {
    const auto it = std::find(items_.begin(), items_.end(), FocusWindow());
    if (it != items_.end()) {
        focusItem(static_cast<size_t>(it - items_.begin()));
    }
}

// A radio button that gets the focus while unmarked reports a click; when the program moves
// the focus, that must not choose the item.
void RadioGroup::focusItem(size_t index) {
    // The click is reported while SetFocus is still running, so the flag needs to be up only
    // around that call.
    focusing_ = true;
    SetFocus(items_[index]);
    focusing_ = false;
}

LRESULT RadioGroup::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT r;
        GetClientRect(hwnd_, &r);
        const int caption = captionHeight();
        RECT frame = r;
        // The frame starts at half the caption's height, so its top line runs behind the text: at
        // a height of 13 it lies 6 down. The opaque background set below then interrupts the line
        // where the text stands.
        frame.top += caption / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        const std::wstring text = Wide(setting_.Caption());
        HGDIOBJ previous = SelectObject(dc, font_);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        RECT textRect{form_.ToDevice(8), 0, r.right - form_.ToDevice(2), caption};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        SelectObject(dc, previous);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_SIZE:
        layout();
        return 0;
    case WM_COMMAND: {
        const auto it = std::find(items_.begin(), items_.end(), reinterpret_cast<HWND>(lParam));
        if (it != items_.end() && HIWORD(wParam) == BN_CLICKED && !focusing_) {
            setting_.SetItemIndex(static_cast<int32_t>(it - items_.begin()));
            // Marks the items from the setting even if it did not notify, since the clicked button
            // does not mark itself.
            showIndex();
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
        // The items ask their parent for colours before drawing. A system colour brush belongs to
        // the system and is not to be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return WindowObject::Handle(message, wParam, lParam);
    }
}

// The arrow keys move to the previous or next item and choose it.
LRESULT RadioGroup::ItemHandler(void* self, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
    auto& group = *static_cast<RadioGroup*>(self);
    if (message == WM_KEYDOWN) {
        std::optional<ui::ArrowKey> arrow;
        if (wParam == VK_UP) {
            arrow = ui::ArrowKey::Up;
        } else if (wParam == VK_DOWN) {
            arrow = ui::ArrowKey::Down;
        } else if (wParam == VK_LEFT) {
            arrow = ui::ArrowKey::Left;
        } else if (wParam == VK_RIGHT) {
            arrow = ui::ArrowKey::Right;
        }
        const auto it = std::find(group.items_.begin(), group.items_.end(), window);
        if (arrow && it != group.items_.end()) {
            const int32_t next =
                ui::RadioItemAfterArrow(static_cast<int32_t>(it - group.items_.begin()), *arrow,
                                        static_cast<int32_t>(group.items_.size()));
            // The item is chosen and marked before it gets the focus, so it is not an unmarked one
            // at that moment.
            group.setting_.SetItemIndex(next);
            group.showIndex();
            group.focusItem(static_cast<size_t>(next));
            return 0;
        }
    }
    if (message == WM_GETDLGCODE) {
        // Asks for the arrow keys, which dialog keyboard handling would otherwise use itself to
        // move the focus.
        return DLGC_WANTARROWS | DefaultSubclassProc(window, message, wParam, lParam);
    }
    return DefaultSubclassProc(window, message, wParam, lParam);
}

// The template's members are defined in this source file only, so each interface that uses
// ControlOf needs its instantiation here; without it other sources would fail to link.
template class ControlOf<ui::Panel>;
template class ControlOf<ui::Button>;
template class ControlOf<ui::SpinEntry>;
template class ControlOf<ui::RadioGroup>;

} // namespace vrin
