// SPDX-License-Identifier: MIT
#include "win32/Win32Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "base/Errors.h"
#include "ui/SpinEntryPolicy.h"
#include "ui/TabRing.h"
#include "ui/WindowPlacing.h"
#include "win32/Win32Toolkit.h"
#include "win32/WinText.h"
#include "win32/WindowFont.h"

namespace vrin {

namespace {

constexpr UINT_PTR NoticeTimer = 1;

bool keyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// A key with its modifiers, as a shortcut names it.
struct KeyChord {
    UINT key = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const KeyChord& other) const {
        return key == other.key && ctrl == other.ctrl && shift == other.shift && alt == other.alt;
    }
};

// "Ctrl+Shift+S", "Alt+Left", "F1": modifiers, then one key.
KeyChord parseShortcut(const std::string& shortcut) {
    KeyChord chord;
    std::string rest = shortcut;
    for (;;) {
        const size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size()) {
            break;
        }
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "Ctrl") {
            chord.ctrl = true;
        } else if (modifier == "Shift") {
            chord.shift = true;
        } else if (modifier == "Alt") {
            chord.alt = true;
        } else {
            throw VrinError("The shortcut \"" + shortcut + "\" has an unknown modifier");
        }
        rest = rest.substr(plus + 1);
    }
    static const struct {
        const char* name;
        UINT key;
    } named[] = {{"Left", VK_LEFT},    {"Right", VK_RIGHT}, {"Up", VK_UP},
                 {"Down", VK_DOWN},    {"Home", VK_HOME},   {"End", VK_END},
                 {"PgUp", VK_PRIOR},   {"PgDown", VK_NEXT}, {"Ins", VK_INSERT},
                 {"Del", VK_DELETE},   {"Space", VK_SPACE}, {"Esc", VK_ESCAPE},
                 {"Return", VK_RETURN}};
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        chord.key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(rest[0])));
        return chord;
    }
    if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'F' &&
        rest.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int number = std::stoi(rest.substr(1));
        if (number >= 1 && number <= 24) {
            chord.key = static_cast<UINT>(VK_F1 + number - 1);
            return chord;
        }
    }
    for (const auto& entry : named) {
        if (rest == entry.name) {
            chord.key = entry.key;
            return chord;
        }
    }
    throw VrinError("The shortcut \"" + shortcut + "\" names no key");
}

// The keys an edit control uses for its text: its clipboard keys, select all and undo, and the
// moves of the caret.
bool editKey(const KeyChord& chord) {
    if (chord.ctrl && !chord.alt && !chord.shift &&
        (chord.key == 'C' || chord.key == 'V' || chord.key == 'X' || chord.key == 'A' ||
         chord.key == 'Z')) {
        return true;
    }
    const bool move = chord.key == VK_LEFT || chord.key == VK_RIGHT || chord.key == VK_UP ||
                      chord.key == VK_DOWN || chord.key == VK_HOME || chord.key == VK_END;
    return move && !chord.alt;
}

bool isEdit(HWND window) {
    wchar_t name[16] = {};
    return window != nullptr && GetClassNameW(window, name, 16) > 0 &&
           lstrcmpiW(name, L"Edit") == 0;
}

} // namespace

// One command of the context menu: its item in the popup menu and its shortcut.
class Win32Form::Item : public ui::MenuItem {
  public:
    Item(HMENU menu, UINT id, KeyChord chord, std::function<void()> command)
        : menu_(menu), id_(id), chord_(chord), command_(std::move(command)) {}
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        EnableMenuItem(menu_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    bool Enabled() const override { return enabled_; }

    UINT Id() const { return id_; }
    const KeyChord& Chord() const { return chord_; }
    void Run() const { command_(); }

  private:
    HMENU menu_;
    UINT id_;
    KeyChord chord_;
    std::function<void()> command_;
    bool enabled_ = true;
};

Win32Form::Win32Form(ui::FormEvents& events) : events_(events) {
    Create(FormClass, WS_EX_CONTROLPARENT, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
           nullptr, {CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT});
    dpi_ = WindowDpi(hwnd_);
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    menu_ = CreatePopupMenu();
    if (menu_ == nullptr) {
        throw OutOfResourcesError();
    }
    // Focus rectangles and keyboard cues show from the start, as in a dialog.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
    ready_ = true;
}

Win32Form::~Win32Form() {
    surface_.SetView({});
    // The window and its controls go first, while every object behind them still exists, and
    // tell the program nothing more.
    ready_ = false;
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    if (menu_ != nullptr) {
        DestroyMenu(menu_);
    }
}

HFONT Win32Form::Font(int height) {
    if (height <= 0) {
        height = FontHeight;
    }
    height = ToDevice(height);
    auto it = fonts_.find(height);
    if (it == fonts_.end()) {
        HFONT font = CreateWindowFont(height);
        if (font == nullptr) {
            throw OutOfResourcesError();
        }
        it = fonts_.emplace(height, GdiObject(font)).first;
    }
    return static_cast<HFONT>(it->second.get());
}

void Win32Form::AddHint(HWND window, const std::string& text) {
    if (tooltips_ == nullptr) {
        return;
    }
    std::wstring wide = Wide(text);
    const auto add = [this, &wide](HWND tool) {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = GetParent(tool);
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = &wide[0];
        SendMessageW(tooltips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    };
    add(window);
    struct Adder {
        static BOOL CALLBACK each(HWND child, LPARAM data) {
            (*reinterpret_cast<decltype(add)*>(data))(child);
            return TRUE;
        }
    };
    EnumChildWindows(window, &Adder::each, reinterpret_cast<LPARAM>(&add));
}

void Win32Form::SetCaption(const std::string& caption) {
    SetWindowTextW(hwnd_, Wide(caption).c_str());
}

HWND Win32Form::parentWindow(ui::Panel* panel) const {
    return panel == nullptr ? hwnd_ : dynamic_cast<Win32Panel&>(*panel).Hwnd();
}

template <class Control> Control& Win32Form::keep(std::unique_ptr<Control> control) {
    Control& kept = *control;
    controls_.push_back(std::move(control));
    return kept;
}

ui::Panel& Win32Form::AddPanel(ui::Panel* parent, const ui::Rect& bounds, ui::Bevel outer,
                               ui::Bevel inner, const std::string& caption) {
    return keep(
        std::make_unique<Win32Panel>(*this, parentWindow(parent), bounds, outer, inner, caption));
}

ui::Button& Win32Form::AddButton(ui::Panel& parent, const ui::Rect& bounds,
                                 const std::string& caption, std::function<void()> command) {
    return keep(std::make_unique<PushButton>(*this, parentWindow(&parent), bounds, caption,
                                             std::move(command)));
}

ui::SpinEntry& Win32Form::AddSpinEntry(ui::Panel& parent, const ui::Rect& bounds,
                                       SpinSetting& setting) {
    return keep(std::make_unique<SpinEntry>(*this, parentWindow(&parent), bounds, setting));
}

ui::RadioGroup& Win32Form::AddRadioGroup(ui::Panel& parent, const ui::Rect& bounds,
                                         ChoiceSetting& setting, int32_t itemHeight) {
    return keep(
        std::make_unique<RadioGroup>(*this, parentWindow(&parent), bounds, setting, itemHeight));
}

void Win32Form::SetTabOrder(const std::vector<ui::Control*>& stops) {
    tabStops_.clear();
    for (ui::Control* stop : stops) {
        if (auto* control = dynamic_cast<Win32Control*>(stop)) {
            tabStops_.push_back(control);
        }
    }
}

void Win32Form::FocusControl(ui::Control& control) {
    if (auto* target = dynamic_cast<Win32Control*>(&control)) {
        target->TakeTabFocus();
    }
}

// Tab moves through the stops in their order and from the last back to the first; Shift+Tab
// the other way round.
void Win32Form::moveFocus(int direction) {
    if (tabStops_.empty()) {
        return;
    }
    const int count = static_cast<int>(tabStops_.size());
    HWND focus = GetFocus();
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (tabStops_[static_cast<size_t>(i)]->HoldsFocusWindow(focus)) {
            current = i;
            break;
        }
    }
    // A stop that cannot take the focus now (hidden, disabled) is passed over.
    const int32_t next = ui::NextTabStop(count, current, direction > 0, [this](int32_t stop) {
        HWND target = tabStops_[static_cast<size_t>(stop)]->FocusWindow();
        return target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target);
    });
    if (next >= 0) {
        tabStops_[static_cast<size_t>(next)]->TakeTabFocus();
    }
}

bool Win32Form::PreTranslate(const MSG& message) {
    if (hwnd_ == nullptr || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd))) {
        return false;
    }
    if (cancelWork_ && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        cancelWork_();
        return true;
    }
    if (cancelWork_ && message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        message.hwnd == workCancel_) {
        cancelWork_();
        return true;
    }
    // During long work Cancel alone takes keys: a control inside the greyed panel would still
    // take the keys of the focus, and Tab would move it there.
    if (cancelWork_ &&
        (message.message == WM_KEYDOWN || message.message == WM_KEYUP ||
         message.message == WM_CHAR) &&
        (message.hwnd != workCancel_ || message.wParam == VK_TAB)) {
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && !keyDown(VK_CONTROL) &&
        !keyDown(VK_MENU)) {
        moveFocus(keyDown(VK_SHIFT) ? -1 : 1);
        return true;
    }
    if (runShortcut(message)) {
        return true;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        if (dynamic_cast<PushButton*>(Win32Control::Of(message.hwnd)) != nullptr) {
            SendMessageW(message.hwnd, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

// Rounded down, so that a control the layout places at the client area's edge stays inside it.
int32_t Win32Form::ClientWidth() const {
    return static_cast<int32_t>(int64_t{DrawingSize().width} * ui::LayoutDpi / dpi_);
}

int32_t Win32Form::ClientHeight() const {
    return static_cast<int32_t>(int64_t{DrawingSize().height} * ui::LayoutDpi / dpi_);
}

ui::Size Win32Form::DrawingSize() const {
    RECT r{};
    GetClientRect(hwnd_, &r);
    return {r.right - r.left, r.bottom - r.top};
}

ui::Size Win32Form::OuterSize() const {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    return ui::ScaleFromDpi(ui::Size{r.right - r.left, r.bottom - r.top}, dpi_);
}

void Win32Form::SetOuterSize(const ui::Size& size) {
    const ui::Size device = ui::ScaleToDpi(size, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, device.width, device.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::rescale(int32_t dpi, const RECT& suggested) {
    dpi_ = dpi > 0 ? dpi : ui::LayoutDpi;
    for (const auto& control : controls_) {
        control->Rescale();
    }
    if (notice_ != nullptr) {
        ShowWindow(notice_, SW_HIDE);
    }
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Win32Form::Visible() const {
    return IsWindowVisible(hwnd_) != FALSE;
}

// Centred on the virtual desktop, never left of or above its origin; placed before it shows.
void Win32Form::placeOnDesktop() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The desktop is measured in device pixels, so the window's frame is too.
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    const ui::Size outer{frame.right - frame.left, frame.bottom - frame.top};
    const ui::Rect placed = ui::CentredOnDesktop(ui::Rect{left, top, width, height}, outer);
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show() {
    if (!placed_) {
        placed_ = true;
        placeOnDesktop();
        // The first show follows how the program was started (normal, maximized, minimized).
        // Its activation puts the focus on the first stop of the Tab order.
        ShowWindow(hwnd_, SW_SHOWDEFAULT);
    } else {
        ShowWindow(hwnd_, SW_SHOW);
    }
    UpdateWindow(hwnd_);
}

void Win32Form::Close() {
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Win32Form::BeginDrawing(int32_t width, int32_t height) {
    surface_.SetView({});
    drawing_.reset();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    drawing_ = std::make_unique<DibSection>(
        width, height, raster::PixelOf(GetRValue(face), GetGValue(face), GetBValue(face)));
    surface_.SetView({drawing_->MutableBits(), width, height, width});
}

// A drawing made while the window is hidden (the one of the start-up) is never seen: only the
// profile it made stays.
void Win32Form::EndDrawing() {
    surface_.SetView({});
    if (Visible() && drawing_) {
        kept_ = std::move(drawing_);
        InvalidateRect(hwnd_, nullptr, FALSE);
    }
    drawing_.reset();
}

// At the bottom of its area, the text wrapped inside it; a static control never takes the focus.
void Win32Form::ShowNotice(const std::string& text, const ui::Rect& layoutArea) {
    const ui::Rect area = ToDevice(layoutArea);
    if (notice_ == nullptr) {
        notice_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_BORDER | SS_LEFT | SS_NOPREFIX,
                                  4, 4, 10, 10, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (notice_ == nullptr) {
            throw OutOfResourcesError();
        }
        SendMessageW(notice_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    }
    const std::wstring wide = Wide(text);
    SetWindowTextW(notice_, wide.c_str());
    HDC dc = GetDC(notice_);
    HGDIOBJ previous = SelectObject(dc, Font());
    RECT extent{0, 0, std::max(1, area.width - ToDevice(4)), 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &extent,
              DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL);
    SelectObject(dc, previous);
    ReleaseDC(notice_, dc);
    const int height =
        std::clamp(static_cast<int>(extent.bottom) + ToDevice(4), 1, std::max(1, area.height));
    SetWindowPos(notice_, HWND_TOP, area.left, area.top + area.height - height, area.width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(hwnd_, NoticeTimer, static_cast<UINT>(ui::NoticeMs), nullptr);
}

// A strip over the bottom of the drawing area: the caption, the bar and Cancel. Everything else
// on the window is greyed, so that nothing given during the work runs after it.
void Win32Form::ShowWork(const std::string& caption, const ui::Rect& layoutArea,
                         std::function<void()> cancel) {
    const ui::Rect area = ToDevice(layoutArea);
    if (workCancel_ == nullptr) {
        const auto make = [this](const wchar_t* windowClass, DWORD style, const wchar_t* text) {
            HWND window = CreateWindowExW(0, windowClass, text, WS_CHILD | style, 0, 0, 10, 10,
                                          hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window == nullptr) {
                throw OutOfResourcesError();
            }
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
            return window;
        };
        workCaption_ = make(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, L"");
        workBar_ = make(PROGRESS_CLASSW, 0, L"");
        SendMessageW(workBar_, PBM_SETRANGE32, 0, 1000);
        workCancel_ = make(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, L"Cancel");
    }
    cancelWork_ = std::move(cancel);
    SetWindowTextW(workCaption_, Wide(caption).c_str());
    SendMessageW(workBar_, PBM_SETPOS, 0, 0);
    focusBeforeWork_ = GetFocus();
    greyed_.clear();
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != workCaption_ && child != workBar_ && child != workCancel_ &&
            child != notice_ && IsWindowEnabled(child)) {
            EnableWindow(child, FALSE);
            greyed_.push_back(child);
        }
    }
    greyedItems_.clear();
    for (const auto& item : items_) {
        if (item->Enabled()) {
            item->SetEnabled(false);
            greyedItems_.push_back(item.get());
        }
    }
    placeWork(area, SWP_SHOWWINDOW);
    SetFocus(workCancel_);
}

void Win32Form::PlaceWork(const ui::Rect& area) {
    if (workCancel_ != nullptr && IsWindowVisible(workCancel_)) {
        placeWork(area, 0);
    }
}

void Win32Form::placeWork(const ui::Rect& area, UINT show) {
    const auto s = [this](int v) { return ToDevice(v); };
    const int h = std::min(std::max(1, area.height), s(26));
    const int top = area.top + area.height - h;
    const int width = std::max(1, area.width);
    const int cancelWidth = std::min(s(75), width / 3);
    const int captionWidth = std::min(s(110), width / 3);
    SetWindowPos(workCaption_, HWND_TOP, area.left + s(4), top + s(2), captionWidth, h - s(4),
                 SWP_NOACTIVATE | show);
    SetWindowPos(workBar_, HWND_TOP, area.left + s(8) + captionWidth, top + s(5),
                 std::max(1, width - captionWidth - cancelWidth - s(20)), std::max(1, h - s(10)),
                 SWP_NOACTIVATE | show);
    SetWindowPos(workCancel_, HWND_TOP, area.left + width - cancelWidth - s(4), top + s(2),
                 cancelWidth, h - s(4), SWP_NOACTIVATE | show);
}

void Win32Form::SetWorkDone(double fraction) {
    if (workBar_ != nullptr) {
        SendMessageW(workBar_, PBM_SETPOS,
                     static_cast<WPARAM>(std::clamp(fraction, 0.0, 1.0) * 1000.0), 0);
    }
}

void Win32Form::EndWork() {
    cancelWork_ = nullptr;
    if (workCancel_ == nullptr) {
        return;
    }
    for (HWND window : {workCaption_, workBar_, workCancel_}) {
        ShowWindow(window, SW_HIDE);
    }
    for (HWND window : greyed_) {
        EnableWindow(window, TRUE);
    }
    greyed_.clear();
    for (Item* item : greyedItems_) {
        item->SetEnabled(true);
    }
    greyedItems_.clear();
    if (focusBeforeWork_ != nullptr && IsWindow(focusBeforeWork_) &&
        IsChild(hwnd_, focusBeforeWork_)) {
        SetFocus(focusBeforeWork_);
    }
}

bool Win32Form::TakeEventsUntil(const std::function<bool()>& finished) {
    while (!finished()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
        if (!PumpPendingMessages()) {
            return false;
        }
    }
    return true;
}

ui::MenuItem& Win32Form::AddMenuItem(const std::string& caption, const std::string& shortcut,
                                     std::function<void()> command, bool startsGroup) {
    const KeyChord chord = parseShortcut(shortcut);
    const UINT id = static_cast<UINT>(items_.size()) + 1;
    if (startsGroup && !items_.empty()) {
        AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    }
    const std::wstring text = Wide(caption) + L"\t" + Wide(shortcut);
    if (!AppendMenuW(menu_, MF_STRING, id, text.c_str())) {
        throw OutOfResourcesError();
    }
    items_.push_back(std::make_unique<Item>(menu_, id, chord, std::move(command)));
    return *items_.back();
}

// A command from the menu or a shortcut leaves the focus where it is; an entry being typed in is
// corrected first, as a click on a button does by taking the focus.
void Win32Form::runItem(Item& item) {
    if (!item.Enabled()) {
        return;
    }
    HWND focus = GetFocus();
    SpinSetting* typingIn = nullptr;
    for (const auto& control : controls_) {
        if (auto* entry = dynamic_cast<SpinEntry*>(control.get())) {
            if (entry->HoldsFocusWindow(focus)) {
                typingIn = &entry->Setting();
            }
        }
    }
    ui::RunMenuCommand(typingIn, [&item] { item.Run(); });
}

void Win32Form::popupMenu(POINT screen) {
    if (items_.empty()) {
        return;
    }
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                       screen.x, screen.y, 0, hwnd_, nullptr));
    for (const auto& item : items_) {
        if (item->Id() == chosen) {
            runItem(*item);
            return;
        }
    }
}

// Shift+F10 opens the menu; an item's shortcut runs it, but never a key that the focused edit
// uses for its text. A disabled item's shortcut is taken and does nothing.
bool Win32Form::runShortcut(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    KeyChord pressed;
    pressed.key = static_cast<UINT>(message.wParam);
    pressed.ctrl = keyDown(VK_CONTROL);
    pressed.shift = keyDown(VK_SHIFT);
    pressed.alt = keyDown(VK_MENU);
    if (pressed.key == VK_F10 && pressed.shift && !pressed.ctrl && !pressed.alt) {
        POINT corner{ui::KeyboardMenuLeft, ui::KeyboardMenuTop};
        ClientToScreen(hwnd_, &corner);
        popupMenu(corner);
        return true;
    }
    if (isEdit(message.hwnd) && editKey(pressed)) {
        return false;
    }
    for (const auto& item : items_) {
        if (item->Chord() == pressed) {
            runItem(*item);
            return true;
        }
    }
    return false;
}

void Win32Form::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    if (kept_) {
        kept_->Bits(); // GDI has finished drawing into it
        BitBlt(dc, 0, 0, kept_->Width(), kept_->Height(), kept_->Dc(), 0, 0, SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT Win32Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills what the drawing does not cover
    case WM_PAINT:
        paint();
        return 0;
    case WM_DPICHANGED:
        rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SIZE:
        if (ready_) {
            events_.Resized();
        }
        return 0;
    case WM_COMMAND:
        if (workCancel_ != nullptr && reinterpret_cast<HWND>(lParam) == workCancel_) {
            if (HIWORD(wParam) == BN_CLICKED && cancelWork_) {
                cancelWork_();
            }
            return 0;
        }
        Win32Control::ReflectCommand(wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == notice_ && notice_ != nullptr) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, GetSysColor(COLOR_INFOBK));
            SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
        }
        break;
    case WM_TIMER:
        if (wParam == NoticeTimer) {
            KillTimer(hwnd_, NoticeTimer);
            if (notice_ != nullptr) {
                ShowWindow(notice_, SW_HIDE);
            }
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The focus goes back where it was when the window is activated again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd_, focus)) {
                lastFocus_ = focus;
            }
        } else {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(hwnd_, focus)) {
                // The focus is inside already: a click on a control activated the window.
            } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) &&
                       IsChild(hwnd_, lastFocus_)) {
                SetFocus(lastFocus_);
            } else if (!tabStops_.empty()) {
                tabStops_.front()->TakeTabFocus();
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
            SetFocus(lastFocus_);
        }
        return 0;
    case WM_CONTEXTMENU: {
        // The Menu key wherever the focus is (an entry has its own menu for its text), a right
        // click only on the drawing area, left of the panel.
        // From the keyboard both coordinates are -1 (the low 32 bits of lParam, also on Win64).
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x == -1 && at.y == -1) {
            at = {ToDevice(ui::KeyboardMenuLeft), ToDevice(ui::KeyboardMenuTop)};
            ClientToScreen(hwnd_, &at);
            popupMenu(at);
            return 0;
        }
        HWND target = reinterpret_cast<HWND>(wParam);
        POINT client = at;
        ScreenToClient(hwnd_, &client);
        RECT area{};
        GetClientRect(hwnd_, &area);
        if ((target == hwnd_ || (target == notice_ && notice_ != nullptr)) &&
            PtInRect(&area, client)) {
            popupMenu(at);
            return 0;
        }
        break;
    }
    case WM_QUERYENDSESSION:
        // Log-off and shut-down: the window agrees to end.
        return TRUE;
    case WM_ENDSESSION:
        // The session ends: the message loop ends without the close sequence, so the settings
        // are not stored.
        if (wParam != FALSE) {
            events_.SessionEnding();
            PostQuitMessage(0);
        }
        return 0;
    case WM_CLOSE:
        // Every close request (End, the close box, the window menu, Alt+F4) asks the program;
        // when it agrees the message loop ends, and the window goes with the program's objects.
        if (ready_ && events_.CloseQuery()) {
            PostQuitMessage(0);
        }
        return 0;
    default:
        break;
    }
    return WindowObject::Handle(message, wParam, lParam);
}

} // namespace vrin
