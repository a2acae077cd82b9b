// SPDX-License-Identifier: MIT
#include "output/BitmapFile.h"

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "output/BitmapNames.h"

namespace vrin {

// Both overloads end in WriteNewFileUnderFreeName, this one by wrapping its finished bytes as a
// producer.
std::string WriteBitmapFile(const std::string& bytes, int32_t number) {
    return WriteBitmapFile([&bytes](ByteOutput& out) { out.Write(bytes.data(), bytes.size()); },
                           number);
}

std::string WriteBitmapFile(const std::function<void(ByteOutput&)>& produce, int32_t number) {
    bool first = true;
    return WriteNewFileUnderFreeName(
        [&] {
            // The first call offers the caller's number as it is; later calls resume the search
            // one above the last number tried.
            if (!first) {
                number = NextBitmapNumber(number + 1);
            }
            first = false;
            return BitmapName(number);
        },
        produce);
}

} // namespace vrin
