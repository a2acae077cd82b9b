// SPDX-License-Identifier: MIT
// Copy Image: a flake drawn at a given size and put on the clipboard as an image and, in the same
// entry, as an SVG document of the same draw. The draw may run off the window's thread (long
// work, ui/LongWork.h); only the clipboard is the window's.
#pragma once

#include <memory>
#include <string>

#include "output/FlakeExport.h"
#include "ui/Geometry.h"
#include "ui/ImageCanvas.h"
#include "ui/LongWork.h"
#include "ui/Toolkit.h"

namespace vrin {

// The size Save As offers first and Copy Image draws at: the chosen BitMap Size, or 640 x 480
// where none is chosen (a settings file can say so).
ui::Size OfferedImageSize(const FlakeSettings& settings);

// A Copy Image drawn and not yet on the clipboard.
struct CopiedImage {
    std::unique_ptr<ui::ImageCanvas> image;
    std::string svg;
};

// Draws `flake` once at `size` on an image and an SVG document together, so that both have the
// same tooth colours. `flakeNumber` goes into the SVG document's metadata (none where it is
// empty); a number must be the number of `flake`. It touches nothing of the window, and reports
// how far it is to `progress`, where given: after a Cancel it throws ui::WorkCancelled. Throws
// OutOfResourcesError where the image cannot be made.
CopiedImage DrawCopiedImage(ui::Toolkit& toolkit, ExportFlake& flake, ui::Size size,
                            const std::string& flakeNumber, ui::WorkProgress* progress = nullptr);

// Puts both on the clipboard, on the window's thread. Throws OutOfResourcesError where the
// clipboard's image cannot be made; the clipboard is left as it was then.
void PutOnClipboard(ui::Toolkit& toolkit, const CopiedImage& copied);

} // namespace vrin
