// SPDX-License-Identifier: MIT
// Data compressed with zlib (the zlib format of RFC 1950, the FlateDecode filter of PDF).
#pragma once

#include <string>

namespace vrin {

// `bytes` compressed at zlib's `level` (1 fastest .. 9 smallest). Throws OutOfResourcesError
// where zlib has no memory for it.
std::string Deflate(const std::string& bytes, int level);

} // namespace vrin
