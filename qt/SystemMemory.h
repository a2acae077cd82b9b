// SPDX-License-Identifier: MIT
// How much memory an image may take on this system, so that a size the machine cannot hold is
// refused before anything is allocated, instead of being granted by the kernel's overcommit and
// then running the machine out of memory while it is drawn.
#pragma once

#include <cstdint>

namespace vrin {

// The bytes that can be allocated now without pushing the system into swap or out of memory
// (base/SystemMemory.h); a very large value where nothing can be read.
int64_t AvailableMemoryBytes();

// Throws OutOfResourcesError where an image of width x height pixels of `bytesPerPixel` bytes
// would take more than seven eighths of the available memory.
void CheckImageMemory(int64_t width, int64_t height, int64_t bytesPerPixel);

} // namespace vrin
