// SPDX-License-Identifier: MIT
// What the window's commands ask of the desktop beyond the boxes: the Save As dialog, the flake
// number dialog, the About box, the clipboard, and the print dialog with its preview. The backend
// uses the desktop's own dialogs where there are any.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "flake/Surface.h"
#include "raster/PixelBuffer.h"
#include "ui/Geometry.h"
#include "ui/PrintDevice.h"
#include "ui/SaveFormats.h"

namespace vrin::ui {

// What the user chose in the Save As dialog.
struct SaveAsRequest {
    std::string path;
    SaveFormat format = SaveFormat::Png;
    int32_t width = 640;
    int32_t height = 480;
    // Only ever true for a format with transparency.
    bool transparent = false;
    // The name was taken when the user chose it, and the file dialog asked before replacing it;
    // where it is false, an existing file of the name is never replaced.
    bool replaceExisting = false;
};

// What the Save As dialog shows first (ui/SaveAsChoices.h makes it): the folder, a name that
// is not taken in it yet, the format, the sides and the transparent background.
struct SaveAsOffer {
    std::string folder;
    std::string name;
    SaveFormat format = SaveFormat::Png;
    int32_t width = 640;
    int32_t height = 480;
    bool transparent = false;
};

// What is wrong with a typed flake number: the message the dialog shows, and the character to
// select, counted from 1 in the text as typed (0 selects the whole text).
struct NumberFault {
    std::string message;
    int32_t position = 0;
};
// Checks the text typed in the flake number dialog; nothing where it is a good number.
using NumberCheck = std::function<std::optional<NumberFault>(const std::string& typed)>;

// Draws one page of `width` x `height` device pixels on `page`.
using PageDrawing = std::function<void(Surface& page, int32_t width, int32_t height)>;

class CommandDialogs {
  public:
    virtual ~CommandDialogs() = default;

    // The desktop's file dialog (it asks before replacing a file), then the size (each side
    // MinSaveSide..MaxSaveSide) and, for PNG, SVG and PDF, a transparent background, with the
    // folder, the limits and the memory the image takes; each starts with what `offer` holds.
    // Nothing where the user cancels. Throws VrinError for a name whose extension is none of
    // the formats (ChosenSaveFormat).
    virtual std::optional<SaveAsRequest> AskSaveAs(const SaveAsOffer& offer) = 0;

    // Shows `current` (selectable and copyable; empty where there is none yet) and a field to
    // type a number in. Draw runs `check` on the text typed: a fault keeps the dialog open with
    // the text as typed, says what is wrong inside the dialog and selects the fault. The text of
    // a good number, or nothing where the user cancels.
    virtual std::optional<std::string> AskFlakeNumber(const std::string& current,
                                                      const NumberCheck& check) = 0;

    // The About box: `title` as its caption, `text` (lines split at "\n") as its body.
    virtual void ShowAbout(const std::string& title, const std::string& text) = 0;

    // Puts the pixels on the clipboard as an image and, where `svg` is not empty, the same
    // picture as that SVG document ("image/svg+xml"), both in one clipboard entry, so that a
    // program that takes SVG gets the vectors. Throws OutOfResourcesError where the image cannot
    // be made; the clipboard is left as it was then.
    virtual void CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) = 0;

    // The print preview of the page and the desktop's print dialog (printer, paper, copies),
    // which print it: the preview first, or the dialog first and then the preview of the page on
    // the printer chosen there. `orientation` is the page's first orientation and `title` the
    // job's document name. `draw` draws the page each time one is needed. True where the user
    // printed it, false where the dialog or the preview was cancelled. Throws PrinterError where
    // the page cannot be printed.
    virtual bool PrintWithDialog(const std::string& title, Orientation orientation,
                                 const PageDrawing& draw) = 0;
};

} // namespace vrin::ui
