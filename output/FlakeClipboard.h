// Copy Image: the current flake drawn afresh as Save Bitmap draws it (the profile kept, the tooth
// colours drawn anew) at the chosen BitMap Size, and put on the clipboard as an image and, in the
// same entry, as an SVG document of the same draw.
#pragma once

#include <string>

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/Toolkit.h"

namespace vrin {

// `flakeNumber` goes into the SVG document's metadata (none where it is empty). Throws
// ListIndexError where no BitMap Size is chosen and OutOfResourcesError where the image cannot
// be made; the clipboard is left as it was then.
void CopyFlakeImage(ui::Toolkit& toolkit, const FlakeSettings& settings, ArmProfile& profile,
                    const std::string& flakeNumber);

} // namespace vrin
