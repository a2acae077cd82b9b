// SPDX-License-Identifier: MIT
#include "output/BitmapExport.h"

#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "output/BitmapDepth.h"
#include "output/BitmapFile.h"
#include "output/BitmapNames.h"
#include "output/BmpWriter.h"

namespace vrin {

ui::Size ChosenBitmapSize(const FlakeSettings& settings) {
    const std::string item = settings.BitmapSize.ItemText(settings.BitmapSize.ItemIndex());
    return {StrToInt(SplitPart(item, "*", "-")), StrToInt(SplitPart(item, "*", "+"))};
}

std::string SaveFlakeBitmap(ui::ImageMaker& images, const FlakeSettings& settings,
                            ArmProfile& profile) {
    return SaveFlakeBitmapAtDepth(images, settings, profile,
                                  BitmapDepthForScreen(images.DisplayDepth()));
}

std::string SaveFlakeBitmapAtDepth(ui::ImageMaker& images, const FlakeSettings& settings,
                                   ArmProfile& profile, int32_t bitsPerPixel) {
    // Throws ListIndexError before anything is made where no size is chosen.
    const ui::Size size = ChosenBitmapSize(settings);

    // Released on every path when it goes out of scope.
    const std::unique_ptr<ui::ImageCanvas> bitmap = images.CreateImage(size.width, size.height);
    DrawFlake(bitmap->DrawingSurface(), bitmap->Width(), bitmap->Height(), KeepProfileMode,
              settings, profile);

    // The name is chosen after drawing; the file is then created exclusively (see WriteBitmapFile).
    // Without a colour table the rows are encoded into the file as it is written, never held
    // whole, once the checks have passed; with one, the file is made in memory first, since its
    // table needs a pass over the whole image. Either way nothing is created where the encoding
    // fails.
    const raster::ConstPixelView pixels = bitmap->Pixels();
    if (IsDirectBmpDepth(bitsPerPixel)) {
        CheckDirectBmp(pixels, bitsPerPixel);
        const int32_t number = NextBitmapNumber();
        return WriteBitmapFile([&](ByteOutput& out) { WriteBmp(pixels, bitsPerPixel, out); },
                               number);
    }
    const std::string bytes = BmpBytes(pixels, bitsPerPixel);
    return WriteBitmapFile(bytes, NextBitmapNumber());
}

} // namespace vrin
