#include "flake/FlakeMath.h"

namespace vrin {

namespace {

const double Pi = 3.14159265358979323846;

} // namespace

double RotX(double x, double y, double d) {
    const double a = d * Pi / 180;
    return x * std::cos(a) - y * std::sin(a);
}

double RotY(double x, double y, double d) {
    const double a = d * Pi / 180;
    return x * std::sin(a) + y * std::cos(a);
}

} // namespace vrin
