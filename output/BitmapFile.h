// SPDX-License-Identifier: MIT
// Writing the bytes of a bitmap under the next free numbered name without ever overwriting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/CarefulFile.h"

namespace vrin {

// Creates BitmapName(number) exclusively and writes `bytes` to it. Where that name has been taken
// since it was found free (by a file, a folder or anything else), moves on to the next free
// number. Returns the name written. Throws FileCreateError naming the file where it cannot be
// created and StreamWriteError where writing stops part-way; no partial file stays behind.
std::string WriteBitmapFile(const std::string& bytes, int32_t number);

// The same with the bytes made by `produce` as they are written (see WriteNewFileUnderFreeName):
// `produce` runs once; a name taken while it ran gives the finished file the next free number.
std::string WriteBitmapFile(const std::function<void(ByteOutput&)>& produce, int32_t number);

} // namespace vrin
