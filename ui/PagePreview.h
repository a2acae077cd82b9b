// SPDX-License-Identifier: MIT
// The print preview's arithmetic, the same for every backend that draws a preview of its own:
// where a printer's page lands in the preview window and where the window's parts stand. It
// measures nothing and draws nothing; the backend asks its printer for the page and its display
// for the scale.
#pragma once

#include "ui/Geometry.h"

namespace vrin::ui {

// A printer's page as it prints, in the printer's device pixels: the sheet, and on it the
// printable area. A page drawing is made for a surface of the printable area's size whose origin
// is that area's top-left corner, on the preview as on the printer.
struct PrinterPage {
    Size paper;
    Rect printable;
};

// The page in the preview: the sheet and its printable area in the preview's pixels.
struct PreviewPage {
    Rect paper;
    Rect printable;
};

// The page as large as it fits into `area`, its proportions kept, centred in it, at least a pixel
// each way. The printable area's edges are scaled as the sheet's are, so its margins are the
// printed ones at the preview's scale, to the nearest pixel. A printable area that reaches
// beyond the sheet counts as far as it lies on it; a sheet or area with no pixels gives empty
// rectangles at the area's centre.
PreviewPage FitPageInto(const PrinterPage& page, const Rect& area);

// The preview window, in layout pixels: the page above, and below it on the right the "Print"
// and "Close" buttons side by side.
struct PreviewLayout {
    Rect pageArea;
    Rect printButton;
    Rect closeButton;
};

// The inside of the preview window when it opens.
constexpr Size PreviewClientSize{600, 460};

// The parts in a client area of `client` size: a margin of 8 round the page and the buttons,
// buttons of 75 x 25, 8 apart. Sides too small for them still give each part a width and a
// height of at least 1, inside the client area where it has any.
PreviewLayout LayOutPreview(const Size& client);

} // namespace vrin::ui
