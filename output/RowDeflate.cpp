// SPDX-License-Identifier: MIT
#include "output/RowDeflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace vrin {

namespace {

constexpr size_t MaxMatch = 258;
constexpr size_t MinMatch = 3;
constexpr size_t Window = 32768;
// Symbols coded with one set of Huffman codes: small enough for the codes to follow the colours
// of each part of the picture, large enough for the codes' own description to cost little.
constexpr size_t BlockTokens = 16384;
// A match at least this long is taken without asking the table of places seen.
constexpr size_t GoodMatch = 32;
constexpr int SeenBits = 14;
constexpr size_t NotSeen = std::numeric_limits<size_t>::max();

constexpr int LitLenSymbols = 286;
constexpr int DistSymbols = 30;
constexpr int CodeLengthSymbols = 19;
constexpr int EndOfBlock = 256;

constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code lengths of the code-length code are sent.
constexpr std::array<uint8_t, 19> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};

// The symbol of every match length and of every distance (the distances above 256 by their
// seventh bit and up, as their codes span multiples of 128 there).
struct CodeTables {
    std::array<uint8_t, MaxMatch + 1> lengthCode{};
    std::array<uint8_t, 512> distCode{};
    CodeTables() {
        for (size_t length = MinMatch; length <= MaxMatch; ++length) {
            size_t code = 0;
            while (code + 1 < LengthBase.size() && LengthBase[code + 1] <= length) {
                ++code;
            }
            lengthCode[length] = static_cast<uint8_t>(code);
        }
        for (size_t d = 1; d <= Window; ++d) {
            size_t code = 0;
            while (code + 1 < DistBase.size() && DistBase[code + 1] <= d) {
                ++code;
            }
            distCode[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = static_cast<uint8_t>(code);
        }
    }
    int DistSymbol(size_t d) const { return distCode[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)]; }
};

const CodeTables& Tables() {
    static const CodeTables Made;
    return Made;
}

// How many of the first `limit` bytes at `a` and `b` are equal, eight at a time.
size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const uint64_t differ = x ^ y; differ != 0) {
            // The first differing byte: the lowest on a little-endian machine.
            return n + (static_cast<size_t>(__builtin_ctzll(differ)) >> 3);
        }
        n += 8;
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// A token: a literal byte (symbol < 256) or a match, with the symbols and extra bits of its
// length and distance packed in: litlen symbol (9 bits), distance symbol (5), length extra (5),
// distance extra (13).
uint32_t LiteralToken(uint8_t byte) {
    return byte;
}
uint32_t MatchToken(size_t length, size_t distance) {
    const CodeTables& t = Tables();
    const int lc = t.lengthCode[length];
    const int dc = t.DistSymbol(distance);
    return static_cast<uint32_t>(257 + lc) | static_cast<uint32_t>(dc) << 9 |
           static_cast<uint32_t>(length - LengthBase[lc]) << 14 |
           static_cast<uint32_t>(distance - DistBase[dc]) << 19;
}

// Huffman code lengths for `freq`, none longer than `maxBits`; where the best code would be
// longer, the counts are flattened and the code built again. A single used symbol gets length 1.
void CodeLengths(const uint32_t* freq, int n, int maxBits, uint8_t* lengths) {
    std::vector<uint32_t> counts(freq, freq + n);
    std::vector<int> symbols;
    std::vector<uint64_t> weight;
    std::vector<int> parent;
    for (;;) {
        std::fill(lengths, lengths + n, uint8_t{0});
        symbols.clear();
        for (int i = 0; i < n; ++i) {
            if (counts[static_cast<size_t>(i)] != 0) {
                symbols.push_back(i);
            }
        }
        if (symbols.empty()) {
            return;
        }
        if (symbols.size() == 1) {
            lengths[symbols[0]] = 1;
            return;
        }
        std::sort(symbols.begin(), symbols.end(), [&](int a, int b) {
            const uint32_t ca = counts[static_cast<size_t>(a)], cb = counts[static_cast<size_t>(b)];
            return ca < cb || (ca == cb && a < b);
        });
        // Two queues: the leaves in order of weight, and the inner nodes as they are made, which
        // come out in order of weight as well.
        const size_t m = symbols.size();
        weight.assign(2 * m - 1, 0);
        parent.assign(2 * m - 1, -1);
        for (size_t i = 0; i < m; ++i) {
            weight[i] = counts[static_cast<size_t>(symbols[i])];
        }
        size_t leaf = 0, inner = m, made = m;
        const auto take = [&] {
            if (leaf < m && (inner >= made || weight[leaf] <= weight[inner])) {
                return leaf++;
            }
            return inner++;
        };
        for (size_t k = 0; k + 1 < m; ++k) {
            const size_t a = take(), b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = static_cast<int>(made);
            ++made;
        }
        // Depths from the root (the last node made) down; a parent always comes after its child.
        std::vector<int> depth(made, 0);
        int deepest = 0;
        for (size_t i = made - 1; i-- > 0;) {
            depth[i] = depth[static_cast<size_t>(parent[i])] + 1;
        }
        for (size_t i = 0; i < m; ++i) {
            lengths[symbols[i]] = static_cast<uint8_t>(depth[i]);
            deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= maxBits) {
            return;
        }
        for (uint32_t& count : counts) {
            if (count != 0) {
                count = (count >> 1) | 1;
            }
        }
    }
}

// The canonical codes of the lengths, bit-reversed, as deflate sends them lowest bit first.
void CanonicalCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    std::array<int, 16> count{};
    for (int i = 0; i < n; ++i) {
        ++count[lengths[i]];
    }
    count[0] = 0;
    std::array<unsigned, 16> next{};
    unsigned code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + static_cast<unsigned>(count[static_cast<size_t>(bits - 1)])) << 1;
        next[static_cast<size_t>(bits)] = code;
    }
    for (int i = 0; i < n; ++i) {
        if (lengths[i] == 0) {
            codes[i] = 0;
            continue;
        }
        unsigned value = next[lengths[i]]++;
        unsigned reversed = 0;
        for (int k = 0; k < lengths[i]; ++k) {
            reversed = (reversed << 1) | (value & 1);
            value >>= 1;
        }
        codes[i] = static_cast<uint16_t>(reversed);
    }
}

// Bits written lowest first into a buffer sized beforehand.
class BitWriter {
  public:
    BitWriter(char* at, uint64_t& bits, int& count) : at_(at), bits_(bits), count_(count) {}
    void Put(uint32_t value, int bits) {
        bits_ |= static_cast<uint64_t>(value) << count_;
        count_ += bits;
        if (count_ >= 32) {
            for (int k = 0; k < 4; ++k) {
                *at_++ = static_cast<char>(bits_ >> (8 * k));
            }
            bits_ >>= 32;
            count_ -= 32;
        }
    }
    // The whole bytes still held, written; the last few bits stay for the next block.
    void FlushBytes() {
        while (count_ >= 8) {
            *at_++ = static_cast<char>(bits_);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // Everything, the last byte padded with zero bits.
    void FlushAll() {
        FlushBytes();
        if (count_ > 0) {
            *at_++ = static_cast<char>(bits_);
        }
        bits_ = 0;
        count_ = 0;
    }
    char* At() const { return at_; }

  private:
    char* at_;
    uint64_t& bits_;
    int& count_;
};

} // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size) {
    constexpr uint32_t Mod = 65521;
    // 5552 bytes is the most that can be summed before the sums must be reduced; blocks of
    // 16-byte lanes below that are summed lane by lane, which the compiler vectorises.
    constexpr size_t Lanes = 16;
    constexpr size_t Block = 5552 / Lanes * Lanes;
    uint64_t a = adler & 0xFFFF, b = adler >> 16;
    while (size >= Lanes) {
        const size_t n = std::min(size, Block) / Lanes * Lanes;
        const size_t chunks = n / Lanes;
        std::array<uint32_t, Lanes> sum{}, prefix{};
        for (size_t c = 0; c < chunks; ++c) {
            const uint8_t* chunk = data + c * Lanes;
            for (size_t j = 0; j < Lanes; ++j) {
                prefix[j] += sum[j];
                sum[j] += chunk[j];
            }
        }
        // Byte j of chunk c weighs (n - 16 c - j) in b: 16 (chunks - c) - j.
        uint64_t total = 0, weighted = 0;
        for (size_t j = 0; j < Lanes; ++j) {
            total += sum[j];
            weighted += Lanes * (static_cast<uint64_t>(prefix[j]) + sum[j]) - j * sum[j];
        }
        b = (b + n * a + weighted) % Mod;
        a = (a + total) % Mod;
        data += n;
        size -= n;
    }
    for (size_t k = 0; k < size; ++k) {
        a += data[k];
        b += a;
    }
    return static_cast<uint32_t>((b % Mod) << 16 | (a % Mod));
}

RowDeflate::RowDeflate() : seen_(size_t{1} << SeenBits, NotSeen) {
    tokens_.reserve(BlockTokens);
}

void RowDeflate::Compress(const uint8_t* data, size_t size, size_t rowStride, std::string& out) {
    out.push_back(static_cast<char>(0x78)); // deflate, a 32 KB window
    out.push_back(static_cast<char>(0x01)); // the fastest kind, no dictionary
    std::fill(seen_.begin(), seen_.end(), NotSeen);
    tokens_.clear();
    bits_ = 0;
    bitCount_ = 0;

    // The distances tried at every place: the byte before, the row above and its two neighbours.
    std::array<size_t, 4> distances{};
    size_t distanceCount = 0;
    distances[distanceCount++] = 1;
    if (rowStride > 1 && rowStride + 1 <= Window) {
        distances[distanceCount++] = rowStride;
        distances[distanceCount++] = rowStride - 1;
        distances[distanceCount++] = rowStride + 1;
    }

    size_t i = 0;
    while (i < size) {
        const size_t limit = std::min(MaxMatch, size - i);
        size_t best = 0, bestDistance = 0;
        for (size_t k = 0; k < distanceCount; ++k) {
            const size_t d = distances[k];
            if (d > i) {
                continue;
            }
            const size_t length = MatchLength(data + i, data + i - d, limit);
            if (length > best) {
                best = length;
                bestDistance = d;
                if (length == limit) {
                    break;
                }
            }
        }
        if (i + 4 <= size) {
            uint32_t four;
            std::memcpy(&four, data + i, 4);
            const size_t slot = (four * 2654435761u) >> (32 - SeenBits);
            const size_t before = seen_[slot];
            seen_[slot] = i;
            if (best < GoodMatch && before != NotSeen && i - before <= Window) {
                const size_t length = MatchLength(data + i, data + before, limit);
                if (length > best) {
                    best = length;
                    bestDistance = i - before;
                }
            }
        }
        if (best >= MinMatch) {
            tokens_.push_back(MatchToken(best, bestDistance));
            i += best;
        } else {
            tokens_.push_back(LiteralToken(data[i]));
            ++i;
        }
        if (tokens_.size() == BlockTokens) {
            EndBlock(false, out);
        }
    }
    EndBlock(true, out);
    const uint32_t adler = Adler32(1, data, size);
    for (int k = 3; k >= 0; --k) {
        out.push_back(static_cast<char>(adler >> (8 * k)));
    }
}

void RowDeflate::EndBlock(bool last, std::string& out) {
    std::array<uint32_t, LitLenSymbols> litLenFreq{};
    std::array<uint32_t, DistSymbols> distFreq{};
    for (const uint32_t token : tokens_) {
        const uint32_t symbol = token & 0x1FF;
        ++litLenFreq[symbol];
        if (symbol > EndOfBlock) {
            ++distFreq[(token >> 9) & 0x1F];
        }
    }
    litLenFreq[EndOfBlock] = 1;
    std::array<uint8_t, LitLenSymbols> litLenLengths{};
    std::array<uint8_t, DistSymbols> distLengths{};
    CodeLengths(litLenFreq.data(), LitLenSymbols, 15, litLenLengths.data());
    CodeLengths(distFreq.data(), DistSymbols, 15, distLengths.data());
    int litLenCount = LitLenSymbols;
    while (litLenCount > 257 && litLenLengths[static_cast<size_t>(litLenCount - 1)] == 0) {
        --litLenCount;
    }
    int distCount = DistSymbols;
    while (distCount > 1 && distLengths[static_cast<size_t>(distCount - 1)] == 0) {
        --distCount;
    }
    if (distCount == 1 && distLengths[0] == 0) {
        distLengths[0] = 1; // a block without matches still describes one distance code
    }

    // The code lengths of both codes, run-length coded with the symbols 16, 17 and 18.
    std::vector<uint8_t> all(litLenLengths.begin(), litLenLengths.begin() + litLenCount);
    all.insert(all.end(), distLengths.begin(), distLengths.begin() + distCount);
    std::vector<std::pair<uint8_t, uint8_t>> runs; // symbol, extra bits' value
    std::array<uint32_t, CodeLengthSymbols> runFreq{};
    for (size_t k = 0; k < all.size();) {
        const uint8_t value = all[k];
        size_t repeat = 1;
        while (k + repeat < all.size() && all[k + repeat] == value) {
            ++repeat;
        }
        if (value == 0 && repeat >= 3) {
            const size_t taken = std::min<size_t>(repeat, 138);
            if (taken >= 11) {
                runs.emplace_back(18, static_cast<uint8_t>(taken - 11));
            } else {
                runs.emplace_back(17, static_cast<uint8_t>(taken - 3));
            }
            ++runFreq[runs.back().first];
            k += taken;
        } else if (value != 0 && repeat >= 4) {
            const size_t taken = std::min<size_t>(repeat - 1, 6);
            runs.emplace_back(value, 0);
            runs.emplace_back(16, static_cast<uint8_t>(taken - 3));
            ++runFreq[value];
            ++runFreq[16];
            k += 1 + taken;
        } else {
            runs.emplace_back(value, 0);
            ++runFreq[value];
            ++k;
        }
    }
    // The code-length code must be complete: with a single symbol used, a second one is given a
    // length too, unused.
    if (std::count_if(runFreq.begin(), runFreq.end(), [](uint32_t f) { return f != 0; }) == 1) {
        ++runFreq[runFreq[0] == 0 ? 0 : 1];
    }
    std::array<uint8_t, CodeLengthSymbols> runLengths{};
    std::array<uint16_t, CodeLengthSymbols> runCodes{};
    CodeLengths(runFreq.data(), CodeLengthSymbols, 7, runLengths.data());
    CanonicalCodes(runLengths.data(), CodeLengthSymbols, runCodes.data());
    int runCodeCount = CodeLengthSymbols;
    while (runCodeCount > 4 &&
           runLengths[CodeLengthOrder[static_cast<size_t>(runCodeCount - 1)]] == 0) {
        --runCodeCount;
    }
    std::array<uint16_t, LitLenSymbols> litLenCodes{};
    std::array<uint16_t, DistSymbols> distCodes{};
    CanonicalCodes(litLenLengths.data(), LitLenSymbols, litLenCodes.data());
    CanonicalCodes(distLengths.data(), DistSymbols, distCodes.data());

    // At most 48 bits a token, and the header's few hundred bytes.
    const size_t start = out.size();
    out.resize(start + tokens_.size() * 6 + 1024);
    BitWriter bits(&out[start], bits_, bitCount_);
    bits.Put(last ? 1 : 0, 1);
    bits.Put(2, 2); // dynamic Huffman codes
    bits.Put(static_cast<uint32_t>(litLenCount - 257), 5);
    bits.Put(static_cast<uint32_t>(distCount - 1), 5);
    bits.Put(static_cast<uint32_t>(runCodeCount - 4), 4);
    for (int k = 0; k < runCodeCount; ++k) {
        bits.Put(runLengths[CodeLengthOrder[static_cast<size_t>(k)]], 3);
    }
    for (const auto& [symbol, extra] : runs) {
        bits.Put(runCodes[symbol], runLengths[symbol]);
        if (symbol == 16) {
            bits.Put(extra, 2);
        } else if (symbol == 17) {
            bits.Put(extra, 3);
        } else if (symbol == 18) {
            bits.Put(extra, 7);
        }
    }
    for (const uint32_t token : tokens_) {
        const uint32_t symbol = token & 0x1FF;
        bits.Put(litLenCodes[symbol], litLenLengths[symbol]);
        if (symbol > EndOfBlock) {
            const size_t lc = symbol - 257;
            bits.Put((token >> 14) & 0x1F, LengthExtra[lc]);
            const size_t dc = (token >> 9) & 0x1F;
            bits.Put(distCodes[dc], distLengths[dc]);
            bits.Put(token >> 19, DistExtra[dc]);
        }
    }
    bits.Put(litLenCodes[EndOfBlock], litLenLengths[EndOfBlock]);
    if (last) {
        bits.FlushAll();
    } else {
        bits.FlushBytes();
    }
    out.resize(static_cast<size_t>(bits.At() - out.data()));
    tokens_.clear();
}

} // namespace vrin
