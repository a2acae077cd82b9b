// SPDX-License-Identifier: MIT
#include "flake/FlakeMath.h"

namespace vrin {

namespace {

const double Pi = 3.14159265358979323846;

} // namespace

Rotation RotationOf(double d) {
    // For 90 degrees the cosine comes out near 6e-17, not 0, because Pi is rounded to a double.
    const double a = d * Pi / 180;
    return {std::cos(a), std::sin(a)};
}

double RotX(double x, double y, double d) {
    return RotX(x, y, RotationOf(d));
}

double RotY(double x, double y, double d) {
    return RotY(x, y, RotationOf(d));
}

} // namespace vrin
