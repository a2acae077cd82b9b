// SPDX-License-Identifier: MIT
// Images as independent readers see them, and what tests compare of them.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "flake/Surface.h"

namespace vrin::test {

// A Qt colour value from a 0x00BBGGRR colour.
QRgb ToRgb(ColorRef color);

// The file decoded by Qt's BMP reader, as RGB32; a null image where it cannot read it.
QImage ReadWithQt(const std::string& fileName);

// ImageMagick, found on the PATH; nothing where it is not installed.
std::optional<std::string> ImageMagickTool(const char* name);
// `identify -format "%m %w %h"` of the file ("BMP 320 240"); throws where identify fails.
std::string IdentifyWithImageMagick(const std::string& fileName);
// The file decoded by ImageMagick's convert into 8-bit RGB, as RGB32; throws where it fails.
QImage ReadWithImageMagick(const std::string& fileName);

// The first pixel where `actual` differs from `expected` after `mask` is applied to each
// channel, as "x,y: expected #rrggbb, got #rrggbb"; empty where all agree and sizes match.
std::string FirstDifference(const QImage& expected, const QImage& actual, uint8_t mask = 0xFF);

// The pixels whose colour is not `background`: the outline of what was drawn on it.
std::set<std::pair<int, int>> Shape(const QImage& image, QRgb background);

// Number of pixels of `image` inside `rect` whose colour is not `color`.
int PixelsOtherThan(const QImage& image, const QRect& rect, QRgb color);

} // namespace vrin::test
