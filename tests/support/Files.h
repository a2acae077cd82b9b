// SPDX-License-Identifier: MIT
// Reading and writing test files, and what a folder holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace vrin::test {

// The whole file; throws std::runtime_error where it cannot be read.
std::string ReadBytes(const std::string& fileName);
// Creates or empties the file and writes `bytes`; throws std::runtime_error where it cannot.
void WriteBytes(const std::string& fileName, const std::string& bytes);

// Every entry below `dir` (not following links), as "f name", "d sub", "l sub/link", "p fifo"...
std::set<std::string> Listing(const std::string& dir = ".");

// Little-endian fields of a byte string.
uint32_t U16At(const std::string& bytes, size_t offset);
uint32_t U32At(const std::string& bytes, size_t offset);

} // namespace vrin::test
