// SPDX-License-Identifier: MIT
// Build tool, compiled for the build machine: draws the program's icon with the program's own
// renderer (DrawFlakeIcon) and writes it as a Windows icon file of one 48 x 48 image with 32 bits
// per pixel, for the executable's resources.
//   vrin-make-icon OUTPUT.ico
//
// The surface here is a small software rasteriser for what the icon uses: lines of any width
// with round ends (every pixel whose centre lies closer than half the width to the segment) and
// filled rectangles. The icon has no text; a TextOut is an error, so that a change is noticed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FlakeIcon.h"
#include "flake/Surface.h"

namespace {

class IconSurface : public vrin::Surface {
  public:
    explicit IconSurface(int size)
        : size_(size), pixels_(static_cast<size_t>(size) * size, 0xFFFFFF) {}

    vrin::ColorRef PenColor() const override { return pen_; }
    void SetPenColor(vrin::ColorRef c) override { pen_ = c & 0xFFFFFF; }
    void SetPenWidth(int32_t w) override { width_ = w; }
    void SetBrushColor(vrin::ColorRef c) override { brush_ = c & 0xFFFFFF; }
    void SetFontHeight(int32_t) override {}
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        const int edge = width_ < 1 ? 1 : width_;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                const bool outline =
                    x < x1 + edge || x >= x2 - edge || y < y1 + edge || y >= y2 - edge;
                put(x, y, outline ? pen_ : brush_);
            }
        }
    }
    void MoveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int32_t x, int32_t y) override {
        const double half = (width_ <= 1 ? 1 : width_) / 2.0;
        // Pixel centres at the integer points for odd widths, half a pixel off for even ones.
        const double offset = (width_ > 1 && width_ % 2 == 0) ? 0.5 : 0.0;
        const double ax = x_, ay = y_, bx = x, by = y;
        const int reach = static_cast<int>(half) + 2;
        const int left = std::min(x_, x) - reach, right = std::max(x_, x) + reach;
        const int top = std::min(y_, y) - reach, bottom = std::max(y_, y) + reach;
        for (int py = std::max(top, 0); py <= std::min(bottom, size_ - 1); ++py) {
            for (int px = std::max(left, 0); px <= std::min(right, size_ - 1); ++px) {
                if (distance(px + offset, py + offset, ax, ay, bx, by) < half) {
                    put(px, py, pen_);
                }
            }
        }
        x_ = x;
        y_ = y;
    }
    void TextOut(int32_t, int32_t, const std::string&) override {
        throw std::logic_error("the icon has no text");
    }

    uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * size_ + x]; }

  private:
    static double distance(double px, double py, double ax, double ay, double bx, double by) {
        const double dx = bx - ax, dy = by - ay;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
    }
    void put(int x, int y, vrin::ColorRef c) {
        if (x >= 0 && y >= 0 && x < size_ && y < size_) {
            pixels_[static_cast<size_t>(y) * size_ + x] = c;
        }
    }

    int size_;
    std::vector<vrin::ColorRef> pixels_;
    vrin::ColorRef pen_ = 0;
    vrin::ColorRef brush_ = 0xFFFFFF;
    int width_ = 1;
    int x_ = 0;
    int y_ = 0;
};

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    const int size = vrin::IconSize;
    IconSurface surface(size);
    vrin::DrawFlakeIcon(surface, size);

    // The image: a BITMAPINFOHEADER of twice the height (colour rows, then the mask), the colour
    // rows bottom-up as blue, green, red, alpha (opaque), then an all-clear AND mask.
    std::string image;
    const uint32_t maskRow = ((size + 31) / 32) * 4;
    put32(image, 40);
    put32(image, size);
    put32(image, size * 2);
    put16(image, 1);
    put16(image, 32);
    put32(image, 0);
    put32(image, size * size * 4 + maskRow * size);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const vrin::ColorRef c = surface.At(x, y);
            image += static_cast<char>(vrin::BlueOf(c));
            image += static_cast<char>(vrin::GreenOf(c));
            image += static_cast<char>(vrin::RedOf(c));
            image += static_cast<char>(0xFF);
        }
    }
    image.append(static_cast<size_t>(maskRow) * size, '\0');

    std::string file;
    put16(file, 0); // reserved
    put16(file, 1); // an icon
    put16(file, 1); // one image
    file += static_cast<char>(size);
    file += static_cast<char>(size);
    file += '\0'; // no palette
    file += '\0';
    put16(file, 1);  // planes
    put16(file, 32); // bits per pixel
    put32(file, static_cast<uint32_t>(image.size()));
    put32(file, 22); // the image follows the 6-byte header and the 16-byte entry
    file += image;

    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
