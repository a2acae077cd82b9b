// SPDX-License-Identifier: MIT
#include "win32/WindowObject.h"

#include <commctrl.h>

#include "base/Errors.h"
#include "win32/MessageBoxes.h"

namespace vrin {

// Ties native windows to C++ objects and routes their messages. Create registers the classes below
// and passes the object along; Procedure stores it in the window's user data at WM_NCCREATE, sends
// later messages to Handle, and cuts the tie at WM_NCDESTROY. Subclass does the same for system
// controls, with a small heap record in place of the user data. Both routes catch exceptions
// before they can reach the system's code.
const wchar_t* const FormClass = L"VrinForm";
const wchar_t* const PanelClass = L"VrinPanel";
const wchar_t* const SpinClass = L"VrinSpinEntry";
const wchar_t* const ArrowClass = L"VrinSpinArrow";
const wchar_t* const RadioGroupClass = L"VrinRadioGroup";
const wchar_t* const PreviewClass = L"VrinPrintPreview";

namespace {

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

void registerClasses() {
    // The initialiser of a static local runs once, so each class is registered on the first call
    // and later calls do nothing.
    static const bool registered = [] {
        struct Kind {
            const wchar_t* name;
            int background;
            bool icon;
        };
        const Kind kinds[] = {
            {FormClass, COLOR_BTNFACE, true},        {PanelClass, COLOR_BTNFACE, false},
            {SpinClass, COLOR_WINDOW, false},        {ArrowClass, COLOR_BTNFACE, false},
            {RadioGroupClass, COLOR_BTNFACE, false}, {PreviewClass, COLOR_BTNFACE, true},
        };
        for (const Kind& kind : kinds) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &WindowObject::Procedure;
            wc.hInstance = instance();
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            // A system colour brush belongs to the system and must not be deleted.
            wc.hbrBackground = GetSysColorBrush(kind.background);
            wc.lpszClassName = kind.name;
            if (kind.icon) {
                // The program's icon, resource 1, drawn at build time by the program's renderer.
                wc.hIcon = static_cast<HICON>(
                    LoadImageW(instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
                // The small icon needs its size spelled out, because LR_DEFAULTSIZE above gives
                // the size of the large one.
                wc.hIconSm = static_cast<HICON>(
                    LoadImageW(instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
            }
            RegisterClassExW(&wc);
        }
        return true;
    }();
    (void)registered;
}

// What subclassProcedure needs to reach the handler. It lives on the heap from Subclass until the
// control's WM_NCDESTROY.
struct SubclassTarget {
    void* object;
    SubclassHandler handler;
};

LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR data) {
    auto* target = reinterpret_cast<SubclassTarget*>(data);
    // The last message a window gets, so the record can be freed here. The subclass is removed
    // first, the message still goes on to the control's own procedure, and the handler does not
    // see it.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, subclassProcedure, 1);
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        delete target;
        return result;
    }
    try {
        return target->handler(target->object, window, message, wParam, lParam);
    } catch (...) {
        ShowUncaught(std::current_exception());
        return 0;
    }
}

} // namespace

int32_t WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up at run time and kept, so the program also starts on systems whose user32.dll lacks
    // the function; the pointer is then null and the screen's value is used.
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // Zero means the window handle was not valid, and the screen is asked instead.
        if (dpi > 0) {
            return static_cast<int32_t>(dpi);
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : ui::LayoutDpi;
}

WindowObject::~WindowObject() {
    if (hwnd_ != nullptr) {
        // The derived parts of the object are already gone here. Clearing the user data first
        // sends the messages that DestroyWindow causes to DefWindowProcW and not to Handle.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void WindowObject::Create(const wchar_t* className, DWORD exStyle, DWORD style, HWND parent,
                          const ui::Rect& bounds, const std::wstring& text) {
    registerClasses();
    // The object is known to the window from its first message on; WM_NCCREATE ties them.
    HWND made = CreateWindowExW(exStyle, className, text.c_str(), style, bounds.left, bounds.top,
                                bounds.width, bounds.height, parent, nullptr, instance(), this);
    // If creation breaks off after WM_NCCREATE, the window's WM_NCDESTROY has already reset hwnd_,
    // so the object is left without a window.
    if (made == nullptr) {
        throw OutOfResourcesError();
    }
    hwnd_ = made;
}

LRESULT WindowObject::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK WindowObject::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<WindowObject*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        if (created != nullptr) {
            // CreateWindowExW has not returned yet, but Handle already needs hwnd_ for the
            // messages sent during creation, such as WM_CREATE.
            created->hwnd_ = window;
        }
    }
    auto* object = reinterpret_cast<WindowObject*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The window is ending, whoever destroyed it. With hwnd_ set to null the destructor will not
    // destroy it a second time, and Handle is not called for this message.
    if (message == WM_NCDESTROY && object != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->hwnd_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (object == nullptr) {
        // Reached by messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and by those
        // sent after the destructor has cut the tie.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return object->Handle(message, wParam, lParam);
    } catch (...) {
        ShowUncaught(std::current_exception());
        return 0;
    }
}

void Subclass(HWND window, void* object, SubclassHandler handler) {
    auto* target = new SubclassTarget{object, handler};
    // On success the record belongs to the subclass, which deletes it when the control goes; on
    // failure it is still ours to delete. The object is not owned either way and has to stay valid
    // as long as the control gets messages.
    if (!SetWindowSubclass(window, subclassProcedure, 1, reinterpret_cast<DWORD_PTR>(target))) {
        delete target;
        throw OutOfResourcesError();
    }
}

LRESULT DefaultSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // For handlers to pass on what they do not treat themselves; it continues with the control's
    // original behaviour.
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace vrin
