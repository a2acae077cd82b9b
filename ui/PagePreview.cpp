// SPDX-License-Identifier: MIT
#include "ui/PagePreview.h"

#include <algorithm>

namespace vrin::ui {

namespace {

// v * num / den to the nearest whole number, halves up, for 0 <= v, num and 0 < den, all below
// 2^31: the product fits in 64 bits, and so does twice the remainder.
int64_t Scaled(int64_t v, int64_t num, int64_t den) {
    const int64_t product = v * num;
    return product / den + (2 * (product % den) >= den ? 1 : 0);
}

} // namespace

PreviewPage FitPageInto(const PrinterPage& page, const Rect& area) {
    const int64_t sheetWidth = page.paper.width;
    const int64_t sheetHeight = page.paper.height;
    if (sheetWidth <= 0 || sheetHeight <= 0 || area.width <= 0 || area.height <= 0) {
        const Rect centre{area.left + std::max(0, area.width) / 2,
                          area.top + std::max(0, area.height) / 2, 0, 0};
        return {centre, centre};
    }
    // The side that limits the fit: the width where area.width / sheetWidth is the smaller
    // ratio, so that the sheet fills the area's width; else the height.
    const bool byWidth = int64_t{area.width} * sheetHeight <= int64_t{area.height} * sheetWidth;
    const int64_t num = byWidth ? area.width : area.height;
    const int64_t den = byWidth ? sheetWidth : sheetHeight;
    const int32_t width =
        static_cast<int32_t>(std::clamp<int64_t>(Scaled(sheetWidth, num, den), 1, area.width));
    const int32_t height =
        static_cast<int32_t>(std::clamp<int64_t>(Scaled(sheetHeight, num, den), 1, area.height));
    const Rect paper{area.left + (area.width - width) / 2, area.top + (area.height - height) / 2,
                     width, height};

    // The printable area's edges, as far as they lie on the sheet, at the same scale.
    const Rect& p = page.printable;
    const int64_t left = std::clamp<int64_t>(p.left, 0, sheetWidth);
    const int64_t top = std::clamp<int64_t>(p.top, 0, sheetHeight);
    const int64_t right =
        std::clamp<int64_t>(int64_t{p.left} + std::max(0, p.width), left, sheetWidth);
    const int64_t bottom =
        std::clamp<int64_t>(int64_t{p.top} + std::max(0, p.height), top, sheetHeight);
    // Each axis at the sheet's own rounded scale, so that the sheet's edges are the paper's.
    const auto x = [&](int64_t v) {
        return paper.left + static_cast<int32_t>(Scaled(v, paper.width, sheetWidth));
    };
    const auto y = [&](int64_t v) {
        return paper.top + static_cast<int32_t>(Scaled(v, paper.height, sheetHeight));
    };
    const Rect printable{x(left), y(top), x(right) - x(left), y(bottom) - y(top)};
    return {paper, printable};
}

PreviewLayout LayOutPreview(const Size& client) {
    constexpr int32_t Margin = 8;
    constexpr int32_t ButtonWidth = 75;
    constexpr int32_t ButtonHeight = 25;
    const int32_t width = std::max(0, client.width);
    const int32_t height = std::max(0, client.height);
    const int32_t buttonTop = std::max(0, height - Margin - ButtonHeight);
    const int32_t buttonHeight = std::max(1, std::min(ButtonHeight, height - buttonTop));
    const auto button = [&](int32_t left) {
        return Rect{left, buttonTop, std::max(1, std::min(ButtonWidth, width - left)),
                    buttonHeight};
    };
    const int32_t closeLeft = std::max(0, width - Margin - ButtonWidth);
    const int32_t printLeft = std::max(0, closeLeft - Margin - ButtonWidth);
    const Rect pageArea{std::min(Margin, std::max(0, width - 1)),
                        std::min(Margin, std::max(0, height - 1)), std::max(1, width - 2 * Margin),
                        std::max(1, buttonTop - 2 * Margin)};
    return {pageArea, button(printLeft), button(closeLeft)};
}

} // namespace vrin::ui
