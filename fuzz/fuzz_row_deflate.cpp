// SPDX-License-Identifier: MIT
// Checks the program's own deflate encoder against zlib's inflater: whatever the bytes and the
// row stride, the stream must be a valid zlib stream of exactly those bytes, and an encoder used
// again must give the same stream. The input's first byte repeats its data up to 64 times (each
// copy changed in one byte), so that runs and repeats reach past the 32 KiB window; the next two
// give the stride.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/RowDeflate.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::vector<uint8_t> inflated(const std::string& stream, size_t expected) {
    std::vector<uint8_t> out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    const int result = uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                                  static_cast<uLong>(stream.size()));
    require(result == Z_OK, "zlib cannot inflate the stream");
    out.resize(size);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 3) {
        return 0;
    }
    const size_t copies = 1 + input[0] % 64;
    const size_t stride = 1 + (static_cast<size_t>(input[1]) << 8 | input[2]);
    std::vector<uint8_t> data;
    for (size_t copy = 0; copy < copies; ++copy) {
        const size_t start = data.size();
        data.insert(data.end(), input + 3, input + size);
        if (copy > 0 && data.size() > start) {
            data[start + copy % (data.size() - start)] ^= static_cast<uint8_t>(copy);
        }
    }

    vrin::RowDeflate deflate;
    std::string first;
    deflate.Compress(data.data(), data.size(), stride, first);
    require(inflated(first, data.size()) == data, "the stream inflates to other bytes");
    std::string again;
    deflate.Compress(data.data(), data.size(), stride, again);
    require(again == first, "a reused encoder gives another stream");
    return 0;
}
