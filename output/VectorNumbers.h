// SPDX-License-Identifier: MIT
// Numbers as the vector formats (SVG, PDF) write them: a dot for the decimal point whatever the
// user's locale, no exponent, no trailing zeros. The C library's %g follows LC_NUMERIC, which
// Qt sets from the environment, and would write "14,57" in a German session.
#pragma once

#include <cstdint>
#include <string>

namespace vrin {

// numerator / denominator (0 < denominator < 2^40) rounded half away from zero to `decimals` places
// (0 to 6): DecimalText(6 * 17, 7, 2) is "14.57", DecimalText(3, 2, 2) "1.5", DecimalText(-1, 3,
// 2) "-0.33", DecimalText(1, 1000, 2) "0".
std::string DecimalText(int64_t numerator, int64_t denominator, int decimals);

} // namespace vrin
