// SPDX-License-Identifier: MIT
// The window's font: "ＭＳ Ｐゴシック" where it is installed, else IPA P Gothic, else the
// desktop's sans-serif face.
#pragma once

#include <QFont>

namespace vrin {

// The window font with characters `pixelHeight` pixels high.
QFont VrinFont(int pixelHeight = 12);

} // namespace vrin
