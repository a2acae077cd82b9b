#include "output/FlakeClipboard.h"

#include <memory>

#include "flake/FlakeRenderer.h"
#include "output/BitmapExport.h"

namespace vrin {

void CopyFlakeImage(ui::Toolkit& toolkit, const FlakeSettings& settings, ArmProfile& profile) {
    const ui::Size size = ChosenBitmapSize(settings);
    const std::unique_ptr<ui::ImageCanvas> image = toolkit.CreateImage(size.width, size.height);
    DrawFlake(image->DrawingSurface(), image->Width(), image->Height(), KeepProfileMode, settings,
              profile);
    toolkit.Dialogs().CopyImage(image->Pixels());
}

} // namespace vrin
