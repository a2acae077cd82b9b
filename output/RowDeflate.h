// SPDX-License-Identifier: MIT
// A fast deflate encoder (the zlib format of RFC 1950 over RFC 1951's blocks) for pictures of one
// byte a pixel, row after row: it looks for repeats only where such pictures have them (the byte
// before, the row above and its neighbours, and the last place the next four bytes were seen),
// compares eight bytes at a time, and codes every few thousand symbols with Huffman codes of their
// own. On a flake's palette rows it takes about 0.6 of the time of zlib's fastest level and gives
// a fifth less data. The encoder keeps its working memory from one call to the next, so that a
// series of images asks for none after the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrin {

class RowDeflate {
  public:
    RowDeflate();

    // Appends to `out` the zlib stream of `size` bytes at `data`, whose rows are `rowStride`
    // bytes apart (any stride works; repeats from the row above are found at that distance).
    void Compress(const uint8_t* data, size_t size, size_t rowStride, std::string& out);

  private:
    void EndBlock(bool last, std::string& out);

    std::vector<uint32_t> tokens_;
    std::vector<size_t> seen_;
    uint64_t bits_ = 0;
    int bitCount_ = 0;
};

// The Adler-32 checksum of `size` bytes at `data` (RFC 1950), starting from `adler` (1 for none
// yet).
uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size);

} // namespace vrin
