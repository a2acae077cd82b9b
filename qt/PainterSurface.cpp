#include "qt/PainterSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vrin {

QColor toQColor(ColorRef color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

namespace {

__extension__ typedef __int128 Int128;

// n pixels from p on. The runs of a line are a few pixels long and a rectangle's are whole image
// lines: both are written in blocks of four pixels (the last block overlapping the one before),
// a third of the stores that one pixel at a time takes.
inline void fillRun(uint32_t* p, int64_t n, uint32_t pixel) {
    if (n < 4) {
        for (int64_t i = 0; i < n; ++i) {
            p[i] = pixel;
        }
        return;
    }
    const uint32_t block[4] = {pixel, pixel, pixel, pixel};
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::memcpy(p + i, block, sizeof block);
    }
    if (i < n) {
        std::memcpy(p + n - 4, block, sizeof block);
    }
}

// The pixels of a 32-bit image, written directly. Everything outside the image is clipped.
class PixelTarget {
  public:
    explicit PixelTarget(QImage& image)
        : bits_(reinterpret_cast<uint32_t*>(image.bits())),
          stride_(static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)), width_(image.width()),
          height_(image.height()) {}

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixels x0..x1 of row y, both included.
    void row(int64_t y, int64_t x0, int64_t x1, uint32_t pixel) const {
        if (y < 0 || y >= height_) {
            return;
        }
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, width_ - 1);
        if (x0 > x1) {
            return;
        }
        fillRun(bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + x0, x1 - x0 + 1, pixel);
    }

  private:
    uint32_t* bits_;
    std::ptrdiff_t stride_;
    int width_;
    int height_;
};

// floor(a / b) for b > 0; in 64 bits where both fit, which is the usual case and much faster.
Int128 floorDiv(Int128 a, Int128 b) {
    if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX) {
        const auto a64 = static_cast<int64_t>(a), b64 = static_cast<int64_t>(b);
        const int64_t q = a64 / b64;
        return (a64 % b64 != 0 && a64 < 0) ? q - 1 : q;
    }
    Int128 q = a / b;
    if ((a % b != 0) && (a < 0)) {
        --q;
    }
    return q;
}

// floor and ceil for values well inside the 64-bit range, without a library call.
int64_t floorToInt(double v) {
    const auto i = static_cast<int64_t>(v);
    return static_cast<double>(i) > v ? i - 1 : i;
}
int64_t ceilToInt(double v) {
    const auto i = static_cast<int64_t>(v);
    return static_cast<double>(i) < v ? i + 1 : i;
}

// Fixed point with 32 fraction bits, for the band edges of a line's long middle part. Values stay
// below kFixedLimit in size and runs shorter than kFixedSteps, so nothing overflows and the
// rounding of the step adds up to less than 2^-16.
constexpr double kFixedLimit = 1 << 29;
constexpr int64_t kFixedSteps = 1 << 16;
int64_t toFixed(double v) {
    return static_cast<int64_t>(std::llround(v * 4294967296.0));
}

// A line of width 0 or 1 from a to b, both ends included: one pixel per step along the longer
// axis, and on the other axis the pixel nearest the exact line, halves towards larger coordinates.
// `put(major, minor)` receives each pixel in the longer axis's terms; only the steps whose major
// coordinate lies in 0..limit-1 are computed.
template <typename Put>
void thinLine(int64_t aMajor, int64_t aMinor, int64_t bMajor, int64_t bMinor, int64_t limit,
              Put put) {
    if (aMajor > bMajor) {
        std::swap(aMajor, bMajor);
        std::swap(aMinor, bMinor);
    }
    const int64_t first = std::max<int64_t>(aMajor, 0);
    const int64_t last = std::min<int64_t>(bMajor, limit - 1);
    if (first > last) {
        return;
    }
    const int64_t dMajor = bMajor - aMajor;
    if (dMajor == 0) {
        put(first, aMinor);
        return;
    }
    // minor(m) = aMinor + floor((2 * dMinor * k + dMajor) / (2 * dMajor)), k = m - aMajor, kept
    // as a quotient and a remainder that each step advances by 2 * dMinor.
    const int64_t step = 2 * (bMinor - aMinor);
    const int64_t den = 2 * dMajor;
    const Int128 num = Int128{step} * (first - aMajor) + dMajor;
    const Int128 quotient = floorDiv(num, den);
    int64_t minor = aMinor + static_cast<int64_t>(quotient);
    int64_t rem = static_cast<int64_t>(num - quotient * den);
    for (int64_t m = first;; ++m) {
        put(m, minor);
        if (m == last) {
            break;
        }
        rem += step;
        if (rem >= den) {
            rem -= den;
            ++minor;
        } else if (rem < 0) {
            rem += den;
            --minor;
        }
    }
}

// A line of width 2 * r with round ends from a to b: every sample point closer than r to the
// segment. `put(major, minorFrom, minorTo)` receives the run of covered sample points on each
// major coordinate in 0..limit-1 (the figure is convex, so there is one run at most).
template <typename Put>
void wideLine(double aMajor, double aMinor, double bMajor, double bMinor, double r, int64_t limit,
              Put put) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double dMajor = bMajor - aMajor;
    const double dMinor = bMinor - aMinor;
    const double length = std::hypot(dMajor, dMinor);
    const double r2 = r * r;
    const double lowEnd = std::min(aMajor, bMajor);
    const double highEnd = std::max(aMajor, bMajor);

    const int64_t first = std::max<int64_t>(0, floorToInt(lowEnd - r));
    const int64_t last = std::min<int64_t>(limit - 1, ceilToInt(highEnd + r));

    // The band along the segment: on major coordinate m, the centre line crosses at
    // aMinor + (m - aMajor) * slope, and the band reaches halfWidth to either side. A segment
    // along the minor axis has a band of the rows within r, between the two ends.
    const bool slanted = dMajor != 0;
    const bool alongMinor = !slanted && length > 0;
    const double slope = slanted ? dMinor / dMajor : 0.0;
    const double halfWidth = slanted ? r * length / std::abs(dMajor) : 0.0;
    // Across the band, the part beside the segment lies between the two lines through a and b
    // perpendicular to it. On major coordinate m they cross the minor axis at
    // aMinor - (m - aMajor) * dMajor / dMinor and that plus length^2 / dMinor; with dMinor 0
    // they are the lines major = aMajor and major = bMajor.
    const bool crossEnds = dMinor != 0;
    const double endSlope = crossEnds ? -dMajor / dMinor : 0.0;
    const double endOffset = crossEnds ? length * length / dMinor : 0.0;

    // Sample points strictly inside (low, high).
    auto run = [&](int64_t m, double low, double high) {
        if (!(low < high)) {
            return;
        }
        low = std::max(low, -2.0);
        high = std::min(high, 9.0e15);
        const int64_t from = floorToInt(low) + 1;
        const int64_t to = ceilToInt(high) - 1;
        if (from <= to) {
            put(m, from, to);
        }
    };

    // Farther than r from both ends along the major axis and between them, the lines across the
    // ends only cross the band within r of an end, and the round ends reach no farther than r:
    // only the band counts there.
    const int64_t middleFirst = std::max(first, ceilToInt(lowEnd + r));
    const int64_t middleLast = std::min(last, floorToInt(highEnd - r));

    for (int64_t m = first; m <= last; ++m) {
        if (m == middleFirst && m <= middleLast && slanted) {
            const double centre = aMinor + (static_cast<double>(m) - aMajor) * slope;
            if (std::max(std::abs(aMinor), std::abs(bMinor)) + halfWidth < kFixedLimit &&
                middleLast - middleFirst < kFixedSteps) {
                // Both edges of the band advance by the slope on every step: kept in fixed point
                // with 32 fraction bits, they stay within 2^-16 of the exact edges over the
                // longest run allowed here.
                int64_t low = toFixed(centre - halfWidth);
                int64_t high = toFixed(centre + halfWidth);
                const int64_t step = toFixed(slope);
                for (; m <= middleLast; ++m, low += step, high += step) {
                    // The sample points strictly between the edges.
                    const int64_t from = (low >> 32) + 1;
                    const int64_t to = -((-high) >> 32) - 1;
                    if (from <= to) {
                        put(m, from, to);
                    }
                }
            } else {
                for (; m <= middleLast; ++m) {
                    const double c = aMinor + (static_cast<double>(m) - aMajor) * slope;
                    run(m, c - halfWidth, c + halfWidth);
                }
            }
            --m;
            continue;
        }
        const double md = static_cast<double>(m);
        double low = inf;
        double high = -inf;
        if (slanted) {
            const double centre = aMinor + (md - aMajor) * slope;
            low = centre - halfWidth;
            high = centre + halfWidth;
            if (crossEnds) {
                const double e1 = aMinor + (md - aMajor) * endSlope;
                const double e2 = e1 + endOffset;
                low = std::max(low, std::min(e1, e2));
                high = std::min(high, std::max(e1, e2));
            } else if (md < lowEnd || md > highEnd) {
                low = inf;
                high = -inf;
            }
        } else if (alongMinor && (md - aMajor) * (md - aMajor) < r2) {
            low = std::min(aMinor, bMinor);
            high = std::max(aMinor, bMinor);
        }
        if (!(low < high)) { // no band on this line: only the round ends can cover it
            low = inf;
            high = -inf;
        }
        // The round ends: the discs of radius r about a and b.
        for (const auto& [cMajor, cMinor] :
             {std::pair{aMajor, aMinor}, std::pair{bMajor, bMinor}}) {
            const double dm = md - cMajor;
            if (dm * dm < r2) {
                const double h = std::sqrt(r2 - dm * dm);
                low = std::min(low, cMinor - h);
                high = std::max(high, cMinor + h);
            }
        }
        run(m, low, high);
    }
}

uint32_t opaque(ColorRef color) {
    return 0xFF000000u | static_cast<uint32_t>(RedOf(color)) << 16 |
           static_cast<uint32_t>(GreenOf(color)) << 8 | BlueOf(color);
}

void drawImageLine(QImage& image, QPoint from, QPoint to, int32_t penWidth, ColorRef color) {
    const PixelTarget target(image);
    const uint32_t pixel = opaque(color);
    const int64_t x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (penWidth <= 1) {
        if (steep) {
            thinLine(y0, x0, y1, x1, target.height(),
                     [&](int64_t y, int64_t x) { target.row(y, x, x, pixel); });
        } else {
            thinLine(x0, y0, x1, y1, target.width(),
                     [&](int64_t x, int64_t y) { target.row(y, x, x, pixel); });
        }
        return;
    }
    // Odd widths centre on the integer points, even ones half a pixel up and left of them.
    const double shift = penWidth % 2 == 0 ? 0.5 : 0.0;
    const double r = penWidth / 2.0;
    const double ax = static_cast<double>(x0) - shift, ay = static_cast<double>(y0) - shift;
    const double bx = static_cast<double>(x1) - shift, by = static_cast<double>(y1) - shift;
    // Always by rows, so that every run is a contiguous piece of one image line.
    wideLine(ay, ax, by, bx, r, target.height(),
             [&](int64_t y, int64_t xa, int64_t xb) { target.row(y, xa, xb, pixel); });
}

// The rectangle's pixels: an outline `frame` pixels wide in the pen colour, the rest in the brush
// colour. `fill(x, y, width, height, colour)` paints one block.
template <typename Fill>
void rectangleBlocks(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t penWidth, ColorRef pen,
                     ColorRef brush, Fill fill) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int64_t frame = std::max<int64_t>(penWidth, 1);
    const int64_t width = x2 - x1;
    const int64_t height = y2 - y1;
    if (2 * frame >= width || 2 * frame >= height) {
        fill(x1, y1, width, height, pen);
        return;
    }
    fill(x1, y1, width, frame, pen);
    fill(x1, y2 - frame, width, frame, pen);
    fill(x1, y1 + frame, frame, height - 2 * frame, pen);
    fill(x2 - frame, y1 + frame, frame, height - 2 * frame, pen);
    fill(x1 + frame, y1 + frame, width - 2 * frame, height - 2 * frame, brush);
}

} // namespace

PainterSurface::PainterSurface(const QFont& font) : font_(font) {
    fontHeight_ = QFontMetrics(font_).height();
}

PainterSurface::~PainterSurface() {
    finish();
}

void PainterSurface::setDevice(QPaintDevice* device) {
    if (device == device_) {
        return;
    }
    finish();
    device_ = device;
    fontsByHeight_.clear(); // the cell of a pixel size can differ between devices
}

bool PainterSurface::begin() {
    if (device_ == nullptr) {
        return false;
    }
    return painter().isActive();
}

bool PainterSurface::finish() {
    bool ended = true;
    if (painter_) {
        ended = !painter_->isActive() || painter_->end();
        painter_.reset();
    }
    return ended;
}

QImage* PainterSurface::directImage() {
    if (device_ == nullptr || device_->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device_);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return nullptr;
    }
    if (image->isNull()) {
        return nullptr;
    }
    // Text goes through a painter; it must be done before the pixels are written directly.
    finish();
    return image;
}

QPainter& PainterSurface::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (device_ != nullptr) {
            painter_->begin(device_);
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        penDirty_ = true;
    }
    if (penDirty_) {
        applyPen();
    }
    return *painter_;
}

void PainterSurface::applyPen() {
    QPen pen(toQColor(penColor_));
    if (penWidth_ <= 1) {
        pen.setWidth(0); // cosmetic: exactly one pixel wide
    } else {
        pen.setWidth(penWidth_);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter_->setPen(pen);
    penDirty_ = false;
}

void PainterSurface::SetPenColor(ColorRef color) {
    penColor_ = color & 0xFFFFFF;
    penDirty_ = true;
}

void PainterSurface::SetPenWidth(int32_t width) {
    penWidth_ = width;
    penDirty_ = true;
}

void PainterSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (device_ == nullptr) {
        return;
    }
    if (QImage* image = directImage()) {
        if (penColor_ == brushColor_ && x1 <= 0 && y1 <= 0 && x2 >= image->width() &&
            y2 >= image->height()) {
            image->fill(opaque(penColor_)); // the background of a draw: one colour everywhere
            return;
        }
        const PixelTarget target(*image);
        rectangleBlocks(x1, y1, x2, y2, penWidth_, penColor_, brushColor_,
                        [&](int64_t x, int64_t y, int64_t w, int64_t h, ColorRef colour) {
                            const int64_t top = std::max<int64_t>(y, 0);
                            const int64_t bottom = std::min<int64_t>(y + h, target.height());
                            for (int64_t row = top; row < bottom; ++row) {
                                target.row(row, x, x + w - 1, opaque(colour));
                            }
                        });
        return;
    }
    QPainter& p = painter();
    // The device clips; blocks are limited to what a QRect can hold.
    auto clampCoord = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -(1 << 29), 1 << 29));
    };
    rectangleBlocks(x1, y1, x2, y2, penWidth_, penColor_, brushColor_,
                    [&](int64_t x, int64_t y, int64_t w, int64_t h, ColorRef colour) {
                        const int left = clampCoord(x), top = clampCoord(y);
                        const int right = clampCoord(x + w), bottom = clampCoord(y + h);
                        p.fillRect(QRect(left, top, right - left, bottom - top), toQColor(colour));
                    });
}

void PainterSurface::LineTo(int32_t x, int32_t y) {
    const QPoint from = position_;
    position_ = QPoint(x, y);
    if (device_ == nullptr) {
        return;
    }
    if (QImage* image = directImage()) {
        drawImageLine(*image, from, position_, penWidth_, penColor_);
        return;
    }
    painter().drawLine(from, position_);
}

QFont PainterSurface::fontForCellHeight(int32_t height) {
    const auto found = fontsByHeight_.find(height);
    if (found != fontsByHeight_.end()) {
        return found->second;
    }
    // The pixel size of a face is its em height; the cell (ascent plus descent) is usually
    // larger. Start from the proportion and step until the cell is the largest that fits.
    QFont font = font_;
    font.setStyleStrategy(QFont::NoAntialias);
    auto cell = [&](int size) {
        font.setPixelSize(size);
        return QFontMetrics(font, device_).height();
    };
    const int natural = cell(std::max(height, 1));
    int size = natural > 0 ? std::max(1, static_cast<int>(int64_t{height} * height / natural))
                           : std::max(height, 1);
    while (size < 4 * height && cell(size + 1) <= height) {
        ++size;
    }
    while (size > 1 && cell(size) > height) {
        --size;
    }
    font.setPixelSize(size);
    fontsByHeight_.emplace(height, font);
    return font;
}

void PainterSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (device_ == nullptr || fontHeight_ <= 0 || text.empty()) {
        return;
    }
    QPainter& p = painter();
    const QFont font = fontForCellHeight(fontHeight_);
    const QFontMetrics metrics(font, device_);
    const QString str = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    const int width = metrics.horizontalAdvance(str);
    p.fillRect(QRect(x, y, width, fontHeight_), toQColor(brushColor_));
    p.setFont(font);
    p.setPen(QColor(0, 0, 0)); // the window-text colour
    p.drawText(QPoint(x, y + metrics.ascent()), str);
    penDirty_ = true;
}

} // namespace vrin
