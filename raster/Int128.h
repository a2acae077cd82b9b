// SPDX-License-Identifier: MIT
// The signed 128-bit integer of the rasteriser's exact arithmetic: the compiler's own where it
// has one (x86-64), else PortableInt128 (32-bit targets). Both give the same results, so the
// pixels are the same on every build.
#pragma once

#if defined(__SIZEOF_INT128__)
namespace vrin::raster::detail {
__extension__ using Int128 = __int128;
} // namespace vrin::raster::detail
#else
#include "raster/PortableInt128.h"
namespace vrin::raster::detail {
using Int128 = PortableInt128;
} // namespace vrin::raster::detail
#endif
