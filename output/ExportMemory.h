// SPDX-License-Identifier: MIT
// The memory that making image files takes, counted before anything is drawn, so that a size or a
// series that needs more than the system has is refused at once with what it needs and what there
// is, instead of failing part-way or running the machine out of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output/FlakeExport.h"

namespace vrin {

// The bytes that `images` files of `request` take while they are made at the same time, with
// `filesHeld` of their files made and waiting to be written (those being made included): each
// image's pixels (4 bytes a pixel), a PNG's palette rows (a byte a pixel and one a row), and for
// BMP each file held whole (BmpFileSize at the request's depth, 32 bits where none is given). A
// flake's compressed PNG data is a small part of that and is not counted; SVG and PDF draw no
// pixels, and what they take does not grow with their size: 0.
uint64_t ExportMemoryNeed(const ExportRequest& request, uint64_t images, uint64_t filesHeld);

// Throws OutOfResourcesError where ExportMemoryNeed is more than seven eighths of `available` (an
// eighth is left to the rest of the system): "8 images of 6000 x 5000 pixels at once need
// 960.0 MB of memory, and 512.0 MB is available, of which Vrin takes at most 448.0 MB: REMEDY"
// ("The image of 30000 x 30000 pixels needs ..." for one). Nothing where `available` is unknown.
void CheckExportMemory(const ExportRequest& request, uint64_t images, uint64_t filesHeld,
                       std::optional<int64_t> available, const std::string& remedy);

} // namespace vrin
