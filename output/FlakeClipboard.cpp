#include "output/FlakeClipboard.h"

#include <memory>

#include "flake/FlakeRenderer.h"
#include "flake/TwinSurface.h"
#include "output/BitmapExport.h"
#include "output/FlakeExport.h"
#include "output/SvgSurface.h"

namespace vrin {

void CopyFlakeImage(ui::Toolkit& toolkit, const FlakeSettings& settings, ArmProfile& profile,
                    const std::string& flakeNumber) {
    const ui::Size size = ChosenBitmapSize(settings);
    const std::unique_ptr<ui::ImageCanvas> image = toolkit.CreateImage(size.width, size.height);
    SvgSurface document(image->Width(), image->Height());
    // One draw makes both, so that they have the same tooth colours; the document starts with the
    // image's pen colour, which a draw without a BG Color item keeps as its background.
    document.SetPenColor(image->DrawingSurface().PenColor());
    TwinSurface both(image->DrawingSurface(), document);
    DrawFlake(both, image->Width(), image->Height(), KeepProfileMode, settings, profile);
    toolkit.Dialogs().CopyImage(image->Pixels(),
                                document.Document({"Vrin", flakeNumber, SoftwareText()}));
}

} // namespace vrin
