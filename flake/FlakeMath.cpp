#include "flake/FlakeMath.h"

namespace vrin {

static const double kPi = 3.14159265358979323846;

Rotation RotationOf(double d) {
    const double a = d * kPi / 180;
    return {std::cos(a), std::sin(a)};
}

double RotX(double x, double y, double d) {
    return RotX(x, y, RotationOf(d));
}

double RotY(double x, double y, double d) {
    return RotY(x, y, RotationOf(d));
}

} // namespace vrin
