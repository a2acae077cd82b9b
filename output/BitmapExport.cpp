// Placeholder until the bitmap writer is written.
#include "BitmapExport.h"

#include "Errors.h"

namespace vrin {

std::string SaveFlakeBitmap(const FlakeSettings&, ArmProfile&) {
    throw VrinError("Saving bitmaps is not available yet");
}

} // namespace vrin
