// SPDX-License-Identifier: MIT
// How much memory the program can still take, so that work which needs more is refused before it
// starts instead of being granted by the kernel's overcommit and running the machine out of memory
// half-way. It reads what the system says now; it reserves nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vrin {

// The bytes that can be had now: the smallest of the system's own estimate of the memory
// available without swapping and the room left under each memory limit on the process. On Linux
// that is MemAvailable of /proc/meminfo and, for the process's control group and every group
// above it (as /proc/self/cgroup names them), memory.max less memory.current under cgroup v2
// ("max" is no limit) and memory.limit_in_bytes less memory.usage_in_bytes under cgroup v1. On
// Windows the physical memory available and the address space left to the process. A source
// that is missing or cannot be read as a number is left out; nothing where none can be read.
//
// `root` is the folder that holds proc/ and sys/: "/" for the system's own, a folder of copies
// of those files in the tests. Windows has no such files and takes no root.
std::optional<int64_t> AvailableMemory(const std::string& root = "/");

} // namespace vrin
