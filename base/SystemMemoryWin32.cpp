// SPDX-License-Identifier: MIT
#include "base/SystemMemory.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace vrin {

std::optional<int64_t> AvailableMemory(const std::string&) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return std::nullopt;
    }
    // A 32-bit program runs out of address space long before a machine runs out of memory.
    const unsigned long long room = std::min(status.ullAvailPhys, status.ullAvailVirtual);
    return static_cast<int64_t>(std::min<unsigned long long>(room, INT64_MAX));
}

} // namespace vrin
