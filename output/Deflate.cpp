// SPDX-License-Identifier: MIT
#include "output/Deflate.h"

#include <zlib.h>

#include "base/Errors.h"

namespace vrin {

// Compresses the whole string in one zlib call, into a buffer that compressBound makes large
// enough for the worst case.
std::string Deflate(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                                 reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uLong>(bytes.size()), level);
    if (result != Z_OK) {
        throw OutOfResourcesError();
    }
    // compress2 has replaced size with the length it wrote, so the unused tail is cut off.
    out.resize(size);
    return out;
}

} // namespace vrin
