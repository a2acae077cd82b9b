// SPDX-License-Identifier: MIT
// Print... on Windows, between the system's print dialog and the printer: a window of its own,
// "Print Preview", that shows the page as the chosen printer will print it (the sheet in its
// proportions and, with the printed margins, the printable area with the page drawn in it by the
// program's rasteriser at the preview's scale), with the buttons "Print" and "Close". Enter is
// Print; Escape, the close box and Alt+F4 are Close; Tab moves between the buttons. It is modal
// to its owner, placed and lettered at its display's DPI, and draws the page anew whenever its
// size changes. Nothing here talks to the printer.
#pragma once

#include <memory>

#include "ui/Dialogs.h"
#include "ui/PagePreview.h"
#include "win32/DibSection.h"
#include "win32/GdiSurface.h"
#include "win32/WindowObject.h"

namespace vrin {

// The page of the printer DC `printer`: the sheet (PHYSICALWIDTH, PHYSICALHEIGHT) and its
// printable area (PHYSICALOFFSETX and Y, HORZRES, VERTRES), whose size is what a page drawing
// is made for. A printer that reports no sheet gets the printable area as its sheet.
ui::PrinterPage PrinterPageOf(DeviceContext printer);

class PrintPreview : public WindowObject {
  public:
    // A hidden preview of `page`, drawn by `draw`, owned by `owner` (null: none). Throws
    // OutOfResourcesError where the window cannot be made.
    PrintPreview(HWND owner, const ui::PrinterPage& page, const ui::PageDrawing& draw);

    // Shows the window, its owner disabled, and takes messages until it is closed. True where
    // the user chose Print. False for Close, and where the program is ending (a WM_QUIT came,
    // which is posted again). A failure while the page is drawn closes the window and is thrown
    // here.
    bool Run();

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    // The buttons placed and lettered at the present DPI and client size.
    void place();
    // The page area's image of the present size: the page fitted into it and drawn.
    void drawPage();
    void paint();
    void showDefault();

    HWND owner_;
    ui::PrinterPage page_;
    const ui::PageDrawing& draw_;
    int32_t dpi_ = ui::LayoutDpi;
    HWND print_ = nullptr;
    HWND close_ = nullptr;
    HWND defaultButton_ = nullptr; // the one drawn as Enter's
    GdiObject font_;
    int32_t fontDpi_ = 0; // the DPI font_ was made for
    ui::Rect pageArea_;   // in device pixels
    std::unique_ptr<DibSection> image_;
    bool stale_ = true; // the image does not show the present size
    bool done_ = false;
    bool printChosen_ = false;
};

} // namespace vrin
