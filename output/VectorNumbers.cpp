// SPDX-License-Identifier: MIT
#include "output/VectorNumbers.h"

namespace vrin {

std::string DecimalText(int64_t numerator, int64_t denominator, int decimals) {
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    // The sign is set aside and the magnitude taken in unsigned arithmetic, where even the lowest
    // int64_t can be negated.
    const bool negative = numerator < 0;
    // |numerator| / denominator as a whole part and a remainder, the remainder scaled and rounded:
    // no product grows beyond the denominator times 2 * 10^6.
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
    const auto den = static_cast<uint64_t>(denominator);
    const uint64_t whole = magnitude / den;
    const uint64_t rest = magnitude % den;
    // Adding den before dividing by 2 * den rounds halves up: 102 / 7 to two places leaves rest 4,
    // and (800 + 7) / 14 is 57.
    uint64_t fraction = (rest * static_cast<uint64_t>(scale) * 2 + den) / (2 * den);
    uint64_t integer = whole;
    // Rounding can carry: 1999 / 1000 to two places gives fraction 100, which becomes 2 and 0.
    if (fraction >= static_cast<uint64_t>(scale)) {
        ++integer;
        fraction -= static_cast<uint64_t>(scale);
    }
    int places = decimals;
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    // A negative value that rounds to zero gets no sign.
    std::string out = (negative && (integer != 0 || places > 0)) ? "-" : "";
    out += std::to_string(integer);
    if (places > 0) {
        std::string tail = std::to_string(fraction);
        out += '.';
        // Restores leading zeros: fraction 5 at two places is "05".
        out.append(static_cast<size_t>(places) - tail.size(), '0');
        out += tail;
    }
    return out;
}

} // namespace vrin
