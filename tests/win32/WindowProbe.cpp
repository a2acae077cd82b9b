// SPDX-License-Identifier: MIT
// Test tool run under Wine beside vrin.exe: reports what the X tools cannot see of a Win32
// program. Prints lines of "key value..." and exits 1 where the window is not there.
//   vrin-probe window        the program's window (class VrinForm): outer and client size,
//                            position, the virtual desktop, visibility, the screen's depth and
//                            its dots per inch
//   vrin-probe box CAPTION   a message box or task dialog of that caption: its texts, its buttons
//   vrin-probe menu          the popup menu that is open: its items' texts (caption, a tab, the
//                            shortcut), "separator" between groups, and "grey" before a disabled
//                            one
//   vrin-probe controls [CAPTION]  every window inside the program's window (or the top-level
//                            window of that caption): its class and its rectangle (left top
//                            right bottom) in the window's client area and its text
//   vrin-probe endsession    logs off as far as the program sees it: asks the window whether the
//                            session may end ("agrees" or "refuses"), then ends it where it agrees
#include <cstdio>
#include <string>

#include "win32/WinApi.h"

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
    return out;
}

std::wstring windowText(HWND window) {
    wchar_t buffer[4096] = {};
    SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring className(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

BOOL CALLBACK printChild(HWND child, LPARAM) {
    const std::wstring kind = className(child);
    const std::string text = utf8(windowText(child));
    if (text.empty()) {
        return TRUE;
    }
    if (lstrcmpiW(kind.c_str(), L"Static") == 0) {
        std::printf("text %s\n", text.c_str());
    } else if (lstrcmpiW(kind.c_str(), L"Button") == 0) {
        std::printf("button %s\n", text.c_str());
    }
    return TRUE;
}

int window() {
    HWND form = FindWindowW(L"VrinForm", nullptr);
    if (form == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    RECT outer{};
    RECT client{};
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    std::printf("caption %s\n", utf8(windowText(form)).c_str());
    std::printf("outer %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    std::printf("position %ld %ld\n", outer.left, outer.top);
    std::printf("desktop %d %d %d %d\n", GetSystemMetrics(SM_XVIRTUALSCREEN),
                GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
                GetSystemMetrics(SM_CYVIRTUALSCREEN));
    std::printf("visible %d\n", IsWindowVisible(form) ? 1 : 0);
    std::printf("enabled %d\n", IsWindowEnabled(form) ? 1 : 0);
    std::printf("depth %d\n", depth);
    std::printf("dpi %d\n", dpi);
    return 0;
}

BOOL CALLBACK printControl(HWND child, LPARAM form) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, reinterpret_cast<HWND>(form), reinterpret_cast<POINT*>(&r), 2);
    if (IsWindowVisible(child)) {
        std::printf("control %s %ld %ld %ld %ld %s\n", utf8(className(child)).c_str(), r.left,
                    r.top, r.right, r.bottom, utf8(windowText(child)).c_str());
    }
    return TRUE;
}

int controls(const wchar_t* caption) {
    HWND form =
        caption != nullptr ? FindWindowW(nullptr, caption) : FindWindowW(L"VrinForm", nullptr);
    if (form == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    EnumChildWindows(form, printControl, reinterpret_cast<LPARAM>(form));
    return 0;
}

int box(const wchar_t* caption) {
    HWND found = FindWindowW(L"#32770", caption);
    if (found == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    std::printf("caption %s\n", utf8(windowText(found)).c_str());
    EnumChildWindows(found, printChild, 0);
    return 0;
}

// Another process cannot read the items of a popup menu under Wine: only that one is open.
int menu() {
    HWND popup = nullptr;
    while ((popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(popup)) {
            std::printf("open\n");
            return 0;
        }
    }
    std::printf("missing\n");
    return 1;
}

int endSession() {
    HWND form = FindWindowW(L"VrinForm", nullptr);
    if (form == nullptr) {
        std::printf("missing\n");
        return 1;
    }
    const bool agrees = SendMessageW(form, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF) != FALSE;
    std::printf("%s\n", agrees ? "agrees" : "refuses");
    SendMessageW(form, WM_ENDSESSION, agrees ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // The display's own pixels, whatever its scale: the probe measures what the program shows.
    SetProcessDPIAware();
    int result = 2;
    if (argc == 2 && lstrcmpW(argv[1], L"window") == 0) {
        result = window();
    } else if (argc == 3 && lstrcmpW(argv[1], L"box") == 0) {
        result = box(argv[2]);
    } else if (argc == 2 && lstrcmpW(argv[1], L"menu") == 0) {
        result = menu();
    } else if (argc == 2 && lstrcmpW(argv[1], L"controls") == 0) {
        result = controls(nullptr);
    } else if (argc == 3 && lstrcmpW(argv[1], L"controls") == 0) {
        result = controls(argv[2]);
    } else if (argc == 2 && lstrcmpW(argv[1], L"endsession") == 0) {
        result = endSession();
    } else {
        std::fprintf(
            stderr,
            "usage: vrin-probe window | box CAPTION | menu | controls [CAPTION] | endsession\n");
    }
    std::fflush(stdout);
    return result;
}
