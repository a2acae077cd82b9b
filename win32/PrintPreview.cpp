// SPDX-License-Identifier: MIT
#include "win32/PrintPreview.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "raster/Raster.h"
#include "ui/WindowPlacing.h"
#include "win32/PixelSurface.h"
#include "win32/WinText.h"
#include "win32/WindowFont.h"

namespace vrin {

namespace {

// The window font's character height in layout pixels, as on the main window.
constexpr int FontHeight = 12;
// The preview grows no smaller than this inside, in layout pixels.
constexpr ui::Size SmallestClient{300, 200};
// Used both to create the window and to compute its frame, so that the two agree.
constexpr DWORD Style = WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX;
// WS_EX_CONTROLPARENT lets the dialog manager move the focus among the child buttons.
constexpr DWORD ExStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;

// A COLORREF has red in its lowest byte and a Pixel has blue there, so the channels are taken
// apart rather than copied.
raster::Pixel pixelOf(COLORREF color) {
    return raster::PixelOf(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The window of client size `client` (device pixels) with its frame.
ui::Size outerSize(const ui::Size& client) {
    // The rectangle starts as the client area at 0, 0 and grows outwards, so left and top can turn
    // negative; the differences give the full size.
    RECT r{0, 0, client.width, client.height};
    AdjustWindowRectEx(&r, Style, FALSE, ExStyle);
    return {r.right - r.left, r.bottom - r.top};
}

} // namespace

ui::PrinterPage PrinterPageOf(DeviceContext printer) {
    const ui::Rect printable{GetDeviceCaps(printer, PHYSICALOFFSETX),
                             GetDeviceCaps(printer, PHYSICALOFFSETY),
                             GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
    ui::Size paper{GetDeviceCaps(printer, PHYSICALWIDTH), GetDeviceCaps(printer, PHYSICALHEIGHT)};
    // A device that reports no paper size gets a sheet that just reaches the far edges of its
    // printable area: offset 50 and width 700 make 750.
    if (paper.width <= 0 || paper.height <= 0) {
        paper = {printable.left + printable.width, printable.top + printable.height};
    }
    return {paper, printable};
}

PrintPreview::PrintPreview(HWND owner, const ui::PrinterPage& page, const ui::PageDrawing& draw)
    : owner_(owner), page_(page), draw_(draw) {
    // A first value, needed to size the window before it exists; it is read again from the window
    // itself once that is created.
    dpi_ = owner != nullptr ? WindowDpi(owner) : WindowDpi(nullptr);
    const ui::Size outer = outerSize(ui::ScaleToDpi(ui::PreviewClientSize, dpi_));
    // Centred on the work area of the owner's display.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The primary screen stands in where the monitor cannot be queried.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        work = monitor.rcWork;
    }
    const ui::Rect placed = ui::CentredOnDesktop(
        ui::Rect{work.left, work.top, work.right - work.left, work.bottom - work.top}, outer);
    Create(PreviewClass, ExStyle, Style, owner, placed, L"Print Preview");
    // The window may have come up on a display with another DPI than the owner's.
    dpi_ = WindowDpi(hwnd_);
    const auto button = [this](const wchar_t* caption, DWORD kind, int id) {
        // The position and size are placeholders, as place() sets the real ones. The id travels in
        // the menu argument, as child windows have no menu.
        HWND made = CreateWindowExW(
            0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, 10, 10, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        if (made == nullptr) {
            throw OutOfResourcesError();
        }
        return made;
    };
    print_ = button(L"Print", BS_DEFPUSHBUTTON, IDOK);
    close_ = button(L"Close", BS_PUSHBUTTON, IDCANCEL);
    place();
}

void PrintPreview::place() {
    // The font depends on the DPI alone, so a mere change of size keeps it.
    if (fontDpi_ != dpi_) {
        GdiObject font(CreateWindowFont(ui::ScaleToDpi(FontHeight, dpi_)));
        if (!font) {
            throw OutOfResourcesError();
        }
        // The buttons get the new font before font_ is replaced, since they must not be left with
        // a deleted one.
        for (HWND window : {print_, close_}) {
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        font_ = std::move(font); // the buttons no longer use the one it replaces
        fontDpi_ = dpi_;
    }
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The layout is worked out in layout pixels and its results are scaled back to device pixels.
    const ui::PreviewLayout layout =
        ui::LayOutPreview(ui::ScaleFromDpi(ui::Size{client.right, client.bottom}, dpi_));
    for (const auto& [window, bounds] :
         {std::pair{print_, layout.printButton}, std::pair{close_, layout.closeButton}}) {
        const ui::Rect d = ui::ScaleToDpi(bounds, dpi_);
        MoveWindow(window, d.left, d.top, d.width, d.height, TRUE);
    }
    pageArea_ = ui::ScaleToDpi(layout.pageArea, dpi_);
    // Just marks the page for redrawing; Run draws it before it waits for the next message. While
    // the user drags the frame Windows runs its own message loop, so the page is redrawn once that
    // ends.
    stale_ = true;
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// The sheet in white on the workspace's colour with a shadow, and the page drawn in its
// printable area at the same scale.
void PrintPreview::drawPage() {
    stale_ = false;
    // The old image is freed before the new one is made, so the two are not held together.
    image_.reset();
    // A window too small for a page area still gets a bitmap of at least one pixel.
    const int32_t width = std::max(1, pageArea_.width);
    const int32_t height = std::max(1, pageArea_.height);
    auto image =
        std::make_unique<DibSection>(width, height, pixelOf(GetSysColor(COLOR_APPWORKSPACE)));
    const ui::PreviewPage fitted = ui::FitPageInto(page_, ui::Rect{0, 0, width, height});
    const raster::PixelView all{reinterpret_cast<raster::Pixel*>(image->MutableBits()), width,
                                height, width};
    const int32_t shadow = std::max(1, ui::ScaleToDpi(3, dpi_));
    // The shadow goes first, moved right and down, and the sheet then covers all but its edge.
    raster::FillRect(all, fitted.paper.left + shadow, fitted.paper.top + shadow, fitted.paper.width,
                     fitted.paper.height, pixelOf(GetSysColor(COLOR_3DDKSHADOW)));
    raster::FillRect(all, fitted.paper.left, fitted.paper.top, fitted.paper.width,
                     fitted.paper.height, raster::PixelOf(255, 255, 255));
    const ui::Rect& p = fitted.printable;
    if (p.width > 0 && p.height > 0) {
        PixelSurface surface;
        // A view of the printable part inside the whole bitmap, so drawing starts at its corner
        // but rows still step by the full stride. With left 20, top 30 and stride 500 the first
        // pixel is number 15020.
        surface.SetView({all.Row(p.top) + p.left, p.width, p.height, all.stride});
        draw_(surface, p.width, p.height);
        // Lines may still be held, and they must be in the pixels before the image is shown.
        surface.Finish();
        surface.SetView({});
    }
    // Handed over when complete: if the drawing throws, image_ stays empty and paint() shows just
    // the background.
    image_ = std::move(image);
}

void PrintPreview::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    if (image_) {
        image_->Bits(); // GDI has finished drawing into it
        BitBlt(dc, pageArea_.left, pageArea_.top, image_->Width(), image_->Height(), image_->Dc(),
               0, 0, SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

bool PrintPreview::Run() {
    // The owner takes no input while the preview is open, and gets it back (and the activation)
    // before the preview goes.
    struct Modal {
        HWND owner;
        HWND preview;
        explicit Modal(HWND o, HWND p) : owner(o), preview(p) {
            // Run also works without an owner; there is then nothing to disable.
            if (owner != nullptr) {
                EnableWindow(owner, FALSE);
            }
        }
        ~Modal() {
            if (owner != nullptr) {
                EnableWindow(owner, TRUE);
            }
            ShowWindow(preview, SW_HIDE);
        }
        Modal(const Modal&) = delete;
        Modal& operator=(const Modal&) = delete;
    } modal(owner_, hwnd_);
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(print_);
    showDefault();
    while (!done_) {
        if (stale_) {
            drawPage();
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit message is posted again so that the program's outer loop sees it too; the
            // preview ends as not printed.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (got < 0) {
            throw OutOfResourcesError("the print preview cannot take its messages: " +
                                      SystemMessage(GetLastError()));
        }
        // Enter runs the button that has the focus, Print where neither has it; Escape is Close.
        // Tab is the dialog manager's.
        if (message.message == WM_KEYDOWN &&
            (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) &&
            (message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd))) {
            // Escape fails the first test and gives IDCANCEL wherever the focus is.
            const bool print = message.wParam == VK_RETURN && GetFocus() != close_;
            // Sent and not posted, so Handle has set done_ before the loop tests it again.
            SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(print ? IDOK : IDCANCEL, BN_CLICKED), 0);
        } else if (!IsDialogMessageW(hwnd_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The message may have moved the focus by Tab or a click.
        showDefault();
    }
    return printChosen_;
}

// The button with the focus is drawn as the one Enter runs; Print where neither has it.
void PrintPreview::showDefault() {
    const HWND chosen = GetFocus() == close_ ? close_ : print_;
    // Called after every message, so it returns early to spare the buttons a needless redraw.
    if (chosen == defaultButton_) {
        return;
    }
    defaultButton_ = chosen;
    SendMessageW(print_, BM_SETSTYLE, chosen == print_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    SendMessageW(close_, BM_SETSTYLE, chosen == close_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

LRESULT PrintPreview::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills the window
    case WM_PAINT:
        paint();
        return 0;
    case WM_SIZE:
        // Sizes that arrive before the constructor has made the buttons are ignored; the
        // constructor calls place() itself.
        if (print_ != nullptr && wParam != SIZE_MINIMIZED) {
            place();
        }
        return 0;
    case WM_DPICHANGED: {
        // Set before SetWindowPos, whose WM_SIZE arrives during the call and lays out with this
        // value.
        dpi_ = HIWORD(wParam) > 0 ? HIWORD(wParam) : ui::LayoutDpi;
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Needed even so, because no WM_SIZE comes when the suggested size equals the present one.
        place();
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // The limit applies to the outer window, so the frame is added to the smallest inside.
        const ui::Size smallest = outerSize(ui::ScaleToDpi(SmallestClient, dpi_));
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize = {smallest.width, smallest.height};
        return 0;
    }
    case WM_COMMAND:
        // Other button notifications, such as a change of focus, are ignored. A zero lParam means
        // the command came from no control, as Run's own do.
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
            if (LOWORD(wParam) == IDOK) {
                printChosen_ = true;
                done_ = true;
            } else if (LOWORD(wParam) == IDCANCEL) {
                done_ = true;
            }
        }
        return 0;
    case WM_CLOSE:
        // Not passed on, since the default handling would destroy the window while Run still uses
        // it.
        done_ = true;
        return 0;
    case DM_GETDEFID:
        // The dialog manager asks this to learn which button Enter stands for; the answer follows
        // the button that showDefault marked.
        return MAKELRESULT(defaultButton_ == close_ ? IDCANCEL : IDOK, DC_HASDEFID);
    default:
        return WindowObject::Handle(message, wParam, lParam);
    }
}

} // namespace vrin
