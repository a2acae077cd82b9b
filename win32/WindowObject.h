// SPDX-License-Identifier: MIT
// A window of one of the program's own window classes, tied to the C++ object that handles its
// messages. Every message reaches Handle() inside a catch: an exception that leaves a handler is
// shown in the error box and the program goes on, since it must never unwind through the system.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Geometry.h"
#include "win32/WinApi.h"

namespace vrin {

class WindowObject {
  public:
    WindowObject() = default;
    virtual ~WindowObject();
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    HWND Hwnd() const { return hwnd_; }

  protected:
    // Makes the window; throws OutOfResourcesError where the system cannot.
    void Create(const wchar_t* className, DWORD exStyle, DWORD style, HWND parent,
                const ui::Rect& bounds, const std::wstring& text = std::wstring());
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;

  public:
    // The window procedure of every class above.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The program's window classes, registered at the first use.
extern const wchar_t* const FormClass;
extern const wchar_t* const PanelClass;
extern const wchar_t* const SpinClass;
extern const wchar_t* const ArrowClass;
extern const wchar_t* const RadioGroupClass;
extern const wchar_t* const PreviewClass;

// The dots per inch of the display `window` is on: GetDpiForWindow where the system has it
// (Windows 10 1607 and later), else the screen's; ui::LayoutDpi where neither answers.
int32_t WindowDpi(HWND window);

// The calls that subclass a system control (an edit, a radio button) forward to this, under the
// same catch as Handle().
using SubclassHandler = LRESULT (*)(void* object, HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam);
void Subclass(HWND window, void* object, SubclassHandler handler);
LRESULT DefaultSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace vrin
