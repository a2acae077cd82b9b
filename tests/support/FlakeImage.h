// SPDX-License-Identifier: MIT
// Checks of a whole flake on an image, independent of the drawing back end: the image is a
// function from (x, y) to a 0x00BBGGRR colour.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "flake/Surface.h"

namespace vrin::test {

using PixelReader = std::function<ColorRef(int32_t x, int32_t y)>;

inline bool IsToothColour(ColorRef c, int32_t depth) {
    return GreenOf(c) == 0xEE && BlueOf(c) == 0xFF && RedOf(c) >= 255 - depth && RedOf(c) <= 254;
}

// The share of the figure's pixels (those not of the background) within `radius` of the centre
// that, turned by 60 degrees, land more than one pixel away from any pixel of the figure.
inline double Asymmetry(const PixelReader& at, int32_t width, int32_t height, ColorRef background,
                        double cx, double cy, double radius) {
    std::set<std::pair<int, int>> figure;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (std::hypot(x - cx, y - cy) <= radius && at(x, y) != background) {
                figure.emplace(x, y);
            }
        }
    }
    if (figure.empty()) {
        return 1.0;
    }
    const double pi = std::acos(-1.0);
    const double c = std::cos(pi / 3), s = std::sin(pi / 3);
    size_t unmatched = 0;
    for (const auto& [x, y] : figure) {
        const double dx = x - cx, dy = y - cy;
        const int qx = static_cast<int>(std::lround(cx + dx * c - dy * s));
        const int qy = static_cast<int>(std::lround(cy + dx * s + dy * c));
        bool found = false;
        for (int ny = qy - 1; ny <= qy + 1 && !found; ++ny) {
            for (int nx = qx - 1; nx <= qx + 1 && !found; ++nx) {
                found = figure.count({nx, ny}) > 0;
            }
        }
        unmatched += found ? 0 : 1;
    }
    return static_cast<double>(unmatched) / static_cast<double>(figure.size());
}

// Writes the image as a binary PPM (P6), for comparing images of different back ends.
inline void WritePpm(const std::string& fileName, const PixelReader& at, int32_t width,
                     int32_t height) {
    std::ofstream out(fileName, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ColorRef c = at(x, y);
            const char rgb[3] = {static_cast<char>(RedOf(c)), static_cast<char>(GreenOf(c)),
                                 static_cast<char>(BlueOf(c))};
            out.write(rgb, 3);
        }
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

} // namespace vrin::test
