// Copy Image: the current flake drawn afresh as Save Bitmap draws it (the profile kept, the tooth
// colours drawn anew) at the chosen BitMap Size, and put on the clipboard as an image.
#pragma once

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/Toolkit.h"

namespace vrin {

// Throws ListIndexError where no BitMap Size is chosen and OutOfResourcesError where the image
// cannot be made; the clipboard is left as it was then.
void CopyFlakeImage(ui::Toolkit& toolkit, const FlakeSettings& settings, ArmProfile& profile);

} // namespace vrin
