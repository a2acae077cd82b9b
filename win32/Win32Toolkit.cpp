// SPDX-License-Identifier: MIT
#include "win32/Win32Toolkit.h"

#include <commctrl.h>

#include "base/Errors.h"
#include "win32/MessageBoxes.h"
#include "win32/PixelCanvas.h"
#include "win32/PngEncoder.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Form.h"
#include "win32/Win32Printer.h"

namespace vrin {

namespace {

// Supplies the program's form, images, printer and dialogs, and runs its message loops. The loops
// are free functions, so they reach the toolkit through this pointer, which the constructor sets
// and the destructor clears. Each message taken is first offered to the current form through
// PreTranslate, and is translated and dispatched only if the form did not use it. The toolkit does
// not own the form: a ToolkitForm reports its own end, so it must not outlive the toolkit.
Win32Toolkit* current = nullptr;

// A form that tells the toolkit when it goes.
class ToolkitForm : public Win32Form {
  public:
    ToolkitForm(ui::FormEvents& events, Win32Toolkit& toolkit)
        : Win32Form(events), toolkit_(toolkit) {}
    // This body runs before the Win32Form part is destroyed, so the toolkit drops its pointer
    // while the form is still whole.
    ~ToolkitForm() override { toolkit_.FormGone(this); }

  private:
    Win32Toolkit& toolkit_;
};

bool dispatch(MSG& message) {
    if (current != nullptr && current->PreTranslate(message)) {
        return true;
    }
    // Turns key presses into character messages. A key the form has used never gets here and so
    // produces no character.
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

} // namespace

Win32Toolkit::Win32Toolkit() : dialogs_(std::make_unique<Win32Dialogs>()) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    current = this;
}

Win32Toolkit::~Win32Toolkit() {
    // Members are destroyed in reverse order of declaration, which would take dialogs_ first. The
    // explicit reset ends an open print job while the dialogs and current are still there.
    printer_.reset();
    // A toolkit created later may have taken the pointer over; it is then left alone.
    if (current == this) {
        current = nullptr;
    }
}

std::unique_ptr<ui::Form> Win32Toolkit::CreateForm(ui::FormEvents& events) {
    auto form = std::make_unique<ToolkitForm>(events, *this);
    // The caller owns the form and the toolkit keeps a plain pointer. A further form replaces the
    // earlier one as the target of PreTranslate and as the dialogs' owner.
    form_ = form.get();
    dialogs_->SetOwner(form_->Hwnd());
    return form;
}

void Win32Toolkit::FormGone(Win32Form* form) {
    // Only the form in use is forgotten: if form B was created after form A, the end of A leaves B
    // and the dialogs' owner in place.
    if (form_ == form) {
        form_ = nullptr;
        dialogs_->SetOwner(nullptr);
    }
}

std::unique_ptr<ui::ImageCanvas> Win32Toolkit::CreateImage(int32_t width, int32_t height) {
    return std::make_unique<PixelCanvas>(width, height);
}

std::unique_ptr<ui::ImageCanvas> Win32Toolkit::CreateTransparentImage(int32_t width,
                                                                      int32_t height) {
    return std::make_unique<PixelCanvas>(width, height, PixelCanvas::Start::Transparent);
}

std::string Win32Toolkit::EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                    const std::vector<ui::ImageText>& texts) {
    return PngBytes(pixels, withAlpha, texts);
}

int32_t Win32Toolkit::DisplayDepth() const {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    // For example, 32 bits per pixel on 1 plane give a depth of 32.
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return depth;
}

ui::PrintDevice& Win32Toolkit::Printer() {
    // Made at the first request; later calls return the same object, so the chosen printer and its
    // settings persist.
    if (!printer_) {
        printer_ = std::make_unique<Win32Printer>();
    }
    return *printer_;
}

bool Win32Toolkit::Confirm(const std::string& message) {
    return ConfirmOk(message);
}

ui::ErrorBoxChoice Win32Toolkit::ShowErrorBox(const std::string& text,
                                              bool offerCloseWithoutSaving) {
    // The qualifier is needed: a plain ShowErrorBox would find this member and call itself without
    // end.
    return vrin::ShowErrorBox(text, offerCloseWithoutSaving);
}

ui::CommandDialogs& Win32Toolkit::Dialogs() {
    return *dialogs_;
}

bool Win32Toolkit::PreTranslate(const MSG& message) {
    return form_ != nullptr && form_->PreTranslate(message);
}

bool PumpPendingMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already removed the request from the queue. Posting it again with
            // the same exit code lets RunMessageLoop end too, even when this pump runs inside one
            // of its handlers.
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        dispatch(message);
    }
    return true;
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        // The result has three cases despite its type: 0 for a quit request, -1 for an error and
        // positive for a message. Testing it as a plain truth value would dispatch a message that
        // was never filled in.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got < 0) {
            return 1;
        }
        dispatch(message);
    }
}

} // namespace vrin
