// SPDX-License-Identifier: MIT
// The program's platform on Windows: the Win32 window and controls, DIB sections for the
// bitmaps, the default printer through GDI and the spooler, the system's message boxes, and the
// context menu's dialogs.
#pragma once

#include <memory>

#include "ui/Toolkit.h"
#include "win32/WinApi.h"

namespace vrin {

class Win32Dialogs;
class Win32Form;
class Win32Printer;

class Win32Toolkit : public ui::Toolkit {
  public:
    // Registers the common controls the window uses.
    Win32Toolkit();
    ~Win32Toolkit() override;

    std::unique_ptr<ui::Form> CreateForm(ui::FormEvents& events) override;
    std::unique_ptr<ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override;
    // Images of our rasteriser's pixels with GDI's text (win32/PixelCanvas.h).
    std::unique_ptr<ui::ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) override;
    // PNG files compressed by the Windows Imaging Component (win32/PngEncoder.h).
    std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                          const std::vector<ui::ImageText>& texts) override;
    // GetDeviceCaps BITSPIXEL x PLANES of the screen.
    int32_t DisplayDepth() const override;
    ui::PrintDevice& Printer() override;
    bool Confirm(const std::string& message) override;
    ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) override;
    // Modal to the window while there is one.
    ui::CommandDialogs& Dialogs() override;

    // The message loop's step before a message is translated and dispatched (the window's own
    // keys); true when the message was used.
    bool PreTranslate(const MSG& message);
    // Forgets the window when it goes.
    void FormGone(Win32Form* form);

  private:
    Win32Form* form_ = nullptr;
    std::unique_ptr<Win32Printer> printer_;
    std::unique_ptr<Win32Dialogs> dialogs_;
};

// Dispatches the messages that are waiting, as the message loop would, and returns when there
// are none; a quit request is put back for the message loop. False where one was found: the
// program is ending.
bool PumpPendingMessages();

// The message loop: takes and dispatches messages until a quit request; returns its exit code.
int RunMessageLoop();

} // namespace vrin
