// SPDX-License-Identifier: MIT
#include "output/FlakeClipboard.h"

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

CopiedImage DrawCopiedImage(ui::Toolkit& toolkit, ExportFlake& flake, ui::Size size,
                            const std::string& flakeNumber, ui::WorkProgress* progress) {
    // The image takes most of the time, the document the rest.
    constexpr double DrawShare = 0.8;
    const ExportProgress report = [progress](double fraction) {
        if (progress != nullptr) {
            progress->Report(fraction);
        }
    };
    report(0.0);
    CopiedImage copied;
    copied.image = toolkit.CreateImage(size.width, size.height);
    ui::ImageCanvas& image = *copied.image;
    SvgSurface document(image.Width(), image.Height());
    // The document starts with the image's pen colour, which a draw without a BG Color item
    // keeps as its background.
    document.SetPenColor(image.DrawingSurface().PenColor());
    TwinSurface both(image.DrawingSurface(), document);
    DrawFlakeCounted(both, flake, image.Width(), image.Height(), FlakeOptions{}, report, 0.0,
                     DrawShare);
    report(DrawShare);
    copied.svg = document.Document({"Vrin", flakeNumber, SoftwareText()});
    report(1.0);
    return copied;
}

void PutOnClipboard(ui::Toolkit& toolkit, const CopiedImage& copied) {
    toolkit.Dialogs().CopyImage(copied.image->Pixels(), copied.svg);
}

} // namespace vrin
