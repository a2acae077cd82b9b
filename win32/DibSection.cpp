// SPDX-License-Identifier: MIT
#include "win32/DibSection.h"

#include <algorithm>
#include <stdexcept>

#include "base/Errors.h"
#include "win32/WinApi.h"

namespace vrin {

// Makes a bitmap whose pixels GDI draws and the program reads as plain memory. The constructor
// creates and fills the pixels, then selects the bitmap into its own memory DC; the destructor
// takes these apart again. Each access to the pixels flushes GDI first.
DibSection::DibSection(int32_t width, int32_t height, uint32_t fill)
    : width_(width), height_(height) {
    // Multiplied in 64 bits so the test itself cannot overflow. It keeps the byte count within
    // INT32_MAX: 23170 x 23170 passes, 23171 x 23171 does not.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > INT32_MAX / 4) {
        throw OutOfResourcesError();
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || bits == nullptr) {
        throw OutOfResourcesError();
    }
    bits_ = static_cast<uint32_t*>(bits);
    std::fill_n(bits_, static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ == nullptr) {
        throw OutOfResourcesError();
    }
    original_ = SelectObject(dc_, bitmap_.get());
    if (original_ == nullptr) {
        // A constructor that throws gets no destructor call, so the DC is deleted here; bitmap_
        // frees itself.
        DeleteDC(dc_);
        throw OutOfResourcesError();
    }
}

DibSection::~DibSection() {
    // GDI does not delete a bitmap that is still selected, and bitmap_ is destroyed only after
    // this body.
    SelectObject(dc_, static_cast<HGDIOBJ>(original_));
    DeleteDC(dc_);
}

const uint32_t* DibSection::Bits() const {
    // GDI may batch drawing calls; without the flush the memory could lack the latest ones.
    GdiFlush();
    return bits_;
}

uint32_t* DibSection::MutableBits() {
    GdiFlush();
    return bits_;
}

ColorRef DibSection::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel outside the bitmap");
    }
    const uint32_t p = Bits()[static_cast<size_t>(y) * static_cast<size_t>(width_) + x];
    return RgbColor(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                    static_cast<uint8_t>(p));
}

} // namespace vrin
