// PNG files without a platform library: the pixels as 8-bit RGB (or RGBA) rows in zlib's stored
// (uncompressed) blocks, with tEXt chunks. Windows itself has no PNG writer that a program of
// the system's own DLLs can call simply; the files are larger than compressed ones, and every
// PNG reader reads them.
#pragma once

#include <string>
#include <vector>

#include "raster/PixelBuffer.h"
#include "ui/Toolkit.h"

namespace vrin {

std::string StoredPngBytes(const raster::ConstPixelView& pixels, bool withAlpha,
                           const std::vector<ui::ImageText>& texts);

} // namespace vrin
