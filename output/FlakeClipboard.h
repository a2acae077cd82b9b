// SPDX-License-Identifier: MIT
// Copy Image: a flake drawn at a given size and put on the clipboard as an image and, in the same
// entry, as an SVG document of the same draw.
#pragma once

#include <string>

#include "output/FlakeExport.h"
#include "ui/Geometry.h"
#include "ui/Toolkit.h"

namespace vrin {

// The size Save As offers first and Copy Image draws at: the chosen BitMap Size, or 640 x 480
// where none is chosen (a settings file can say so).
ui::Size OfferedImageSize(const FlakeSettings& settings);

// Draws `flake` once at `size` on an image and an SVG document together, so that both have the
// same tooth colours, and puts both on the clipboard. `flakeNumber` goes into the SVG document's
// metadata (none where it is empty); a number must be the number of `flake`. Throws
// OutOfResourcesError where the image cannot be made; the clipboard is left as it was then.
void CopyFlakeImage(ui::Toolkit& toolkit, ExportFlake& flake, ui::Size size,
                    const std::string& flakeNumber);

} // namespace vrin
