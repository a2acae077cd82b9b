#include "flake/FlakeMath.h"

namespace vrin {

static const double kPi = 3.14159265358979323846;

double RotX(double x, double y, double d) {
    const double a = d * kPi / 180;
    return x * std::cos(a) - y * std::sin(a);
}

double RotY(double x, double y, double d) {
    const double a = d * kPi / 180;
    return x * std::sin(a) + y * std::cos(a);
}

} // namespace vrin
