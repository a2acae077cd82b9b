// SPDX-License-Identifier: MIT
#include "output/FlakeClipboard.h"

#include <memory>

#include "flake/TwinSurface.h"
#include "output/BitmapExport.h"
#include "output/SvgSurface.h"

namespace vrin {

ui::Size OfferedImageSize(const FlakeSettings& settings) {
    if (settings.BitmapSize.ItemIndex() < 0) {
        return {640, 480};
    }
    return ChosenBitmapSize(settings);
}

void CopyFlakeImage(ui::Toolkit& toolkit, ExportFlake& flake, ui::Size size,
                    const std::string& flakeNumber) {
    const std::unique_ptr<ui::ImageCanvas> image = toolkit.CreateImage(size.width, size.height);
    SvgSurface document(image->Width(), image->Height());
    // The document starts with the image's pen colour, which a draw without a BG Color item
    // keeps as its background.
    document.SetPenColor(image->DrawingSurface().PenColor());
    TwinSurface both(image->DrawingSurface(), document);
    flake.Draw(both, image->Width(), image->Height(), FlakeOptions{});
    toolkit.Dialogs().CopyImage(image->Pixels(),
                                document.Document({"Vrin", flakeNumber, SoftwareText()}));
}

} // namespace vrin
