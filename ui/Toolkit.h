// SPDX-License-Identifier: MIT
// What the program needs of its platform besides the window's controls: the window itself, what
// making a file needs (ui/ImageMaker.h: off-screen images, the PNG encoder, the display's colour
// depth), the printer, the modal boxes and the commands' dialogs. One backend (Qt on Linux, Win32
// on Windows) implements it; the program reaches its platform only here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/ImageMaker.h"
#include "ui/PrintDevice.h"

namespace vrin::ui {

// What the user chose in the error box.
enum class ErrorBoxChoice { Ok, CloseWithoutSaving };

class Toolkit : public ImageMaker {
  public:
    // The program's window, hidden until the program shows it.
    virtual std::unique_ptr<Form> CreateForm(FormEvents& events) = 0;
    // The printer, made at the first call and kept to the end of the run.
    virtual PrintDevice& Printer() = 0;

    // The confirmation box: caption "Confirm", a question icon, `message`, OK (the default) and
    // Cancel. True only for OK.
    virtual bool Confirm(const std::string& message) = 0;
    // The modal error box: the error icon, `text`, OK; with `offerCloseWithoutSaving` also
    // "Close without saving".
    virtual ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) = 0;

    // The dialogs of the context menu's commands, the clipboard and the print dialog
    // (ui/Dialogs.h), owned by the toolkit and kept to the end of the run.
    virtual CommandDialogs& Dialogs() = 0;
};

} // namespace vrin::ui
