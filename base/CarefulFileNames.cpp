// SPDX-License-Identifier: MIT
// What the careful file layer shares on every system: the form of its temporary names, and a new
// file under one given name, which is a free-name write offered that one name only.
#include "base/CarefulFile.h"

#include "base/Errors.h"

namespace vrin {

bool IsTemporaryNameFor(const std::string& entry, const std::string& leaf) {
    const size_t digits = 12;
    const std::string suffix = ".tmp";
    if (entry.size() != 1 + leaf.size() + 1 + digits + suffix.size() || entry[0] != '.' ||
        entry.compare(1, leaf.size(), leaf) != 0 || entry[1 + leaf.size()] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    for (size_t i = 0; i < digits; ++i) {
        const char c = entry[2 + leaf.size() + i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

void WriteNewFile(const std::string& fileName, const std::string& bytes) {
    WriteNewFile(fileName, [&bytes](ByteOutput& out) { out.Write(bytes.data(), bytes.size()); });
}

void WriteNewFile(const std::string& fileName, const std::function<void(ByteOutput&)>& produce) {
    bool first = true;
    WriteNewFileUnderFreeName(
        [&]() -> std::string {
            if (!first) {
                throw FileExistsError();
            }
            first = false;
            return fileName;
        },
        produce);
}

} // namespace vrin
