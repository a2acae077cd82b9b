// SPDX-License-Identifier: MIT
// The arithmetic of the renderer: rounding with halves to the even neighbour, and rotation.
#pragma once

#include <cmath>
#include <cstdint>

namespace vrin {

// Nearest integer, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
// Written out rather than left to the floating-point rounding mode, which a library may change:
// floor and the subtraction of the integer part are exact in every mode. Values beyond the 32-bit
// range give the nearest end of it, and NaN gives 0, so no conversion is ever undefined.
inline int32_t Round(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    double r = std::floor(v);
    const double fraction = v - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0)) {
        r += 1.0;
    }
    if (r <= -2147483648.0) {
        return INT32_MIN;
    }
    if (r >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(r);
}

// The point (x, y) turned by d degrees; with y pointing down, a growing angle turns clockwise.
double RotX(double x, double y, double d);
double RotY(double x, double y, double d);

// A turn by d degrees with its cosine and sine worked out once, for the many points that turn by
// the same angle: RotX(x, y, RotationOf(d)) is RotX(x, y, d) to the last bit, since both are the
// same expression over the same two values.
struct Rotation {
    double cos;
    double sin;
};
Rotation RotationOf(double d);

inline double RotX(double x, double y, const Rotation& r) {
    return x * r.cos - y * r.sin;
}
inline double RotY(double x, double y, const Rotation& r) {
    return x * r.sin + y * r.cos;
}

} // namespace vrin
