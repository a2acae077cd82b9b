// SPDX-License-Identifier: MIT
// A signed 128-bit whole number kept in two 64-bit halves, for the rasteriser's exact arithmetic
// where the compiler has no 128-bit integer (32-bit targets). It has only what the rasteriser
// uses: + - * / % (division truncating toward zero, as for built-in integers), negation,
// comparisons, and conversion to int64_t (the low 64 bits) and to double (rounded to nearest).
// Like unsigned integers, + - * wrap modulo 2^128; the rasteriser stays far below that.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace vrin::raster::detail {

class PortableInt128 {
  public:
    PortableInt128(int64_t value)
        : high_(value < 0 ? ~uint64_t{0} : 0), low_(static_cast<uint64_t>(value)) {}

    // The number whose two's complement bits are high (the upper 64) and low.
    static PortableInt128 FromHalves(uint64_t high, uint64_t low) {
        PortableInt128 result(0);
        result.high_ = high;
        result.low_ = low;
        return result;
    }
    uint64_t High() const { return high_; }
    uint64_t Low() const { return low_; }

    explicit operator int64_t() const { return static_cast<int64_t>(low_); }
    explicit operator double() const {
        // The magnitude (2^127 included, as unsigned bits) shifted into 63 bits, which convert
        // exactly through int64_t; the bits shifted out only matter as "some were set", kept in
        // the lowest bit far below the double's 53. Rounding to nearest is symmetric in the sign.
        const PortableInt128 magnitude = IsNegative() ? -*this : *this;
        uint64_t high = magnitude.high_, low = magnitude.low_, lost = 0;
        int shift = 0;
        while (high != 0 || low >> 63 != 0) {
            lost |= low & 1;
            low = low >> 1 | high << 63;
            high >>= 1;
            ++shift;
        }
        const double result =
            std::ldexp(static_cast<double>(static_cast<int64_t>(low | lost)), shift);
        return IsNegative() ? -result : result;
    }

    friend PortableInt128 operator+(PortableInt128 a, PortableInt128 b) {
        const uint64_t low = a.low_ + b.low_;
        return FromHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
    }
    friend PortableInt128 operator-(PortableInt128 a) { // ~a + 1
        return FromHalves(~a.high_ + (a.low_ == 0 ? 1 : 0), ~a.low_ + 1);
    }
    friend PortableInt128 operator-(PortableInt128 a, PortableInt128 b) { return a + -b; }
    friend PortableInt128 operator*(PortableInt128 a, PortableInt128 b) {
        // The low 128 bits of a product are the same for two's complement and unsigned halves.
        return FromHalves(MultiplyHigh(a.low_, b.low_) + a.high_ * b.low_ + a.low_ * b.high_,
                          a.low_ * b.low_);
    }
    friend PortableInt128 operator/(PortableInt128 a, PortableInt128 b) {
        return Divide(a, b).first;
    }
    friend PortableInt128 operator%(PortableInt128 a, PortableInt128 b) {
        return Divide(a, b).second;
    }
    PortableInt128& operator+=(PortableInt128 b) { return *this = *this + b; }
    PortableInt128& operator-=(PortableInt128 b) { return *this = *this - b; }
    PortableInt128& operator++() { return *this += 1; }

    friend bool operator==(PortableInt128 a, PortableInt128 b) {
        return a.high_ == b.high_ && a.low_ == b.low_;
    }
    friend bool operator<(PortableInt128 a, PortableInt128 b) {
        return a.high_ != b.high_ ? static_cast<int64_t>(a.high_) < static_cast<int64_t>(b.high_)
                                  : a.low_ < b.low_;
    }
    friend bool operator!=(PortableInt128 a, PortableInt128 b) { return !(a == b); }
    friend bool operator>(PortableInt128 a, PortableInt128 b) { return b < a; }
    friend bool operator<=(PortableInt128 a, PortableInt128 b) { return !(b < a); }
    friend bool operator>=(PortableInt128 a, PortableInt128 b) { return !(a < b); }

  private:
    bool IsNegative() const { return high_ >> 63 != 0; }

    // The upper 64 bits of the 128-bit product of a and b, from their 32-bit halves.
    static uint64_t MultiplyHigh(uint64_t a, uint64_t b) {
        const uint64_t mask = 0xFFFFFFFF;
        const uint64_t lowLow = (a & mask) * (b & mask);
        const uint64_t highLow = (a >> 32) * (b & mask);
        const uint64_t lowHigh = (a & mask) * (b >> 32);
        const uint64_t middle = (lowLow >> 32) + (highLow & mask) + lowHigh; // below 2^64
        return (a >> 32) * (b >> 32) + (highLow >> 32) + (middle >> 32);
    }

    // Quotient and remainder, truncated toward zero: the magnitudes (at most 2^127, so they fit
    // as unsigned bits) divided a bit at a time, then the signs of the built-in division.
    static std::pair<PortableInt128, PortableInt128> Divide(PortableInt128 a, PortableInt128 b) {
        PortableInt128 n = a.IsNegative() ? -a : a;
        const PortableInt128 d = b.IsNegative() ? -b : b;
        PortableInt128 quotient(0), remainder(0);
        if (n.high_ == 0 && d.high_ == 0) {
            quotient.low_ = n.low_ / d.low_;
            remainder.low_ = n.low_ % d.low_;
        } else {
            for (int bit = 0; bit < 128; ++bit) {
                remainder = FromHalves(remainder.high_ << 1 | remainder.low_ >> 63,
                                       remainder.low_ << 1 | n.high_ >> 63);
                n = FromHalves(n.high_ << 1 | n.low_ >> 63, n.low_ << 1);
                quotient =
                    FromHalves(quotient.high_ << 1 | quotient.low_ >> 63, quotient.low_ << 1);
                const bool fits = remainder.high_ != d.high_ ? remainder.high_ > d.high_
                                                             : remainder.low_ >= d.low_;
                if (fits) {
                    remainder -= d;
                    quotient.low_ |= 1;
                }
            }
        }
        return {a.IsNegative() != b.IsNegative() ? -quotient : quotient,
                a.IsNegative() ? -remainder : remainder};
    }

    uint64_t high_;
    uint64_t low_;
};

} // namespace vrin::raster::detail
