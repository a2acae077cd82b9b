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

} // namespace vrin
