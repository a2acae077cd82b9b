// SPDX-License-Identifier: MIT
// What the program needs of its platform besides the window's controls: the window itself,
// off-screen images, the display's colour depth, the printer, the modal boxes and the commands'
// dialogs. One backend (Qt on Linux, Win32 on Windows) implements it; the program reaches its
// platform only here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/ImageCanvas.h"
#include "ui/PrintDevice.h"

namespace vrin::ui {

// One text entry written into an image file beside its pixels (a PNG text chunk).
struct ImageText {
    std::string key;
    std::string text;
};

// What the user chose in the error box.
enum class ErrorBoxChoice { Ok, CloseWithoutSaving };

class Toolkit {
  public:
    virtual ~Toolkit() = default;

    // The program's window, hidden until the program shows it.
    virtual std::unique_ptr<Form> CreateForm(FormEvents& events) = 0;
    // A white image; throws OutOfResourcesError where it cannot be made.
    virtual std::unique_ptr<ImageCanvas> CreateImage(int32_t width, int32_t height) = 0;
    // An image whose pixels all start fully transparent; its pixel view carries each pixel's
    // opacity in the top byte (0 transparent, 255 opaque; the colour not premultiplied). What is
    // drawn on it is opaque. Throws OutOfResourcesError where it cannot be made.
    virtual std::unique_ptr<ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) = 0;
    // The bytes of a PNG file of exactly the pixels' colours, and their opacity from the top byte
    // when `withAlpha` (opaque otherwise), in whatever colour type the encoder finds best (a
    // palette for few colours, 8-bit RGB or RGBA); each of `texts` as a text chunk. Called from
    // any thread.
    virtual std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                  const std::vector<ImageText>& texts) = 0;
    // Bits per pixel of the display the window is on; 0 where there is no display to follow.
    virtual int32_t DisplayDepth() const = 0;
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
