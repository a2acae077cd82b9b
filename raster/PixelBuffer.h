// SPDX-License-Identifier: MIT
// Plain 32-bit pixels: a buffer that owns them and views that only point at them (the bits of a
// Qt image, a part of a buffer). A pixel is 0xFFRRGGBB in one 32-bit word, the layout of a
// 32-bit RGB image on every platform the program runs on, so a view can be laid over such an
// image's bits and drawn into directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrin::raster {

using Pixel = uint32_t;

constexpr Pixel PixelOf(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | static_cast<Pixel>(red) << 16 | static_cast<Pixel>(green) << 8 | blue;
}
constexpr uint8_t RedOf(Pixel p) {
    return static_cast<uint8_t>(p >> 16 & 0xFF);
}
constexpr uint8_t GreenOf(Pixel p) {
    return static_cast<uint8_t>(p >> 8 & 0xFF);
}
constexpr uint8_t BlueOf(Pixel p) {
    return static_cast<uint8_t>(p & 0xFF);
}

// Pixels that can be written: `width` x `height` of them, row y starting `stride` pixels after
// row y - 1. A view with no pixels has width and height 0.
struct PixelView {
    Pixel* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::ptrdiff_t stride = 0;

    Pixel* Row(int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    Pixel& At(int32_t x, int32_t y) const { return Row(y)[x]; }
};

// Pixels that are only read.
struct ConstPixelView {
    const Pixel* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::ptrdiff_t stride = 0;

    ConstPixelView() = default;
    ConstPixelView(const Pixel* p, int32_t w, int32_t h, std::ptrdiff_t s)
        : pixels(p), width(w), height(h), stride(s) {}
    ConstPixelView(const PixelView& view) // NOLINT: every writable view can be read
        : pixels(view.pixels), width(view.width), height(view.height), stride(view.stride) {}

    const Pixel* Row(int32_t y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    Pixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
};

// A width x height block of pixels, rows packed one after the other, all `fill` at first.
class PixelBuffer {
  public:
    PixelBuffer() = default;
    // A width or height of 0 or less gives a buffer with no pixels. Throws OutOfResourcesError
    // where the pixels cannot be had.
    PixelBuffer(int32_t width, int32_t height, Pixel fill = PixelOf(255, 255, 255));

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    PixelView View() { return {pixels_.data(), width_, height_, width_}; }
    ConstPixelView View() const { return {pixels_.data(), width_, height_, width_}; }

  private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<Pixel> pixels_;
};

} // namespace vrin::raster
