// SPDX-License-Identifier: MIT
#include "Files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vrin::test {

namespace fs = std::filesystem;

// Moves whole files between disk and byte strings, lists a folder tree and decodes little-endian
// integers from such strings. Files are opened in binary mode, so line endings pass through
// unchanged.
std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + fileName);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so an error that shows only now, such as a full disk, still
    // reaches the check below.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Describes the link itself rather than its target, so a link to a folder is marked 'l',
        // not 'd'.
        const fs::file_type type = it->symlink_status().type();
        const char mark = type == fs::file_type::regular     ? 'f'
                          : type == fs::file_type::directory ? 'd'
                          : type == fs::file_type::symlink   ? 'l'
                          : type == fs::file_type::fifo      ? 'p'
                                                             : '?';
        entries.insert(std::string(1, mark) + " " + it->path().lexically_relative(dir).string());
    }
    // On an error the iterator becomes the end iterator, so the loop simply stops and the failure
    // is seen only here.
    if (error) {
        throw std::runtime_error("cannot list " + dir + ": " + error.message());
    }
    return entries;
}

uint32_t U16At(const std::string& bytes, size_t offset) {
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended. at() throws
    // std::out_of_range past the end.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset))) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + 1))) << 8;
}

uint32_t U32At(const std::string& bytes, size_t offset) {
    // The bytes 78 56 34 12 give 0x5678 | 0x1234 << 16, which is 0x12345678.
    return U16At(bytes, offset) | U16At(bytes, offset + 2) << 16;
}

} // namespace vrin::test
