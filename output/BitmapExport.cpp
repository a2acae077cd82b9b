#include "BitmapExport.h"

#include "BitmapDepth.h"
#include "BitmapFile.h"
#include "BitmapNames.h"
#include "BmpWriter.h"
#include "FlakeRenderer.h"
#include "ImageSurface.h"
#include "IntText.h"

namespace vrin {

std::string SaveFlakeBitmap(const FlakeSettings& settings, ArmProfile& profile) {
    return SaveFlakeBitmapAtDepth(settings, profile, DisplayBitmapDepth());
}

std::string SaveFlakeBitmapAtDepth(const FlakeSettings& settings, ArmProfile& profile,
                                   int32_t bitsPerPixel) {
    // Throws ListIndexError before anything is made where no size is chosen.
    const std::string item = settings.BitmapSize.ItemText(settings.BitmapSize.ItemIndex());
    const int32_t width = StrToInt(SplitPart(item, "*", "-"));
    const int32_t height = StrToInt(SplitPart(item, "*", "+"));

    ImageSurface bitmap(width, height); // released on every path when it goes out of scope
    DrawFlake(bitmap, bitmap.width(), bitmap.height(), KeepProfileMode, settings, profile);

    // The name is chosen after drawing; the file is then created exclusively (see WriteBitmapFile).
    const int32_t number = NextBitmapNumber();
    return WriteBitmapFile(BmpBytes(bitmap.pixels(), bitsPerPixel), number);
}

} // namespace vrin
