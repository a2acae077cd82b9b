// SPDX-License-Identifier: MIT
#include "qt/PainterSurface.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPen>

#include <algorithm>

namespace vrin {

QColor ToQColor(ColorRef color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

namespace {

// The 32-bit formats whose pixels are 0xAARRGGBB words, written directly with alpha 0xFF.
bool isDirectFormat(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return !image.isNull();
    default:
        return false;
    }
}

} // namespace

raster::PixelView ImagePixels(QImage& image) {
    if (!isDirectFormat(image)) {
        return {};
    }
    // The view's stride counts pixels, not bytes, hence the division by 4. bits() detaches, so
    // writing here leaves other copies of the image unchanged.
    return {reinterpret_cast<raster::Pixel*>(image.bits()), image.width(), image.height(),
            static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

raster::ConstPixelView ImagePixels(const QImage& image) {
    if (!isDirectFormat(image)) {
        return {};
    }
    return {reinterpret_cast<const raster::Pixel*>(image.constBits()), image.width(),
            image.height(), static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

namespace {

// Lines held for an image at most, so that a surface that is never finished holds little.
constexpr size_t MaxHeldLines = 1 << 16;

raster::Pixel toPixel(ColorRef color) {
    return raster::PixelOf(RedOf(color), GreenOf(color), BlueOf(color));
}

} // namespace

PainterSurface::PainterSurface(const QFont& font) : font_(font) {
    // Until SetFontHeight is called, text uses the cell height of the given font.
    fontHeight_ = QFontMetrics(font_).height();
}

PainterSurface::~PainterSurface() {
    Finish();
}

void PainterSurface::SetDevice(QPaintDevice* device) {
    if (device == device_) {
        return;
    }
    // Held lines belong to the old device, so they are drawn and its painter is ended before
    // device_ changes.
    Finish();
    device_ = device;
    forgetDirectPixels();
    fontsByHeight_.clear(); // the cell of a pixel size can differ between devices
}

bool PainterSurface::Begin() {
    if (device_ == nullptr) {
        return false;
    }
    return painter().isActive();
}

bool PainterSurface::Finish() {
    // Both flushes come before the rest: the batch needs directView_, and a held run may itself
    // open a painter, which is then ended below.
    flushBatch();
    flushLines();
    forgetDirectPixels();
    bool ended = true;
    if (painter_) {
        ended = !painter_->isActive() || painter_->end();
        painter_.reset();
    }
    return ended;
}

// Painter and direct access take turns. Opening a painter draws the batch and forgets the view;
// asking for the view ends the painter. So a batch is never pending while a painter is open, and
// drawing order is kept.
bool PainterSurface::DirectPixels(raster::PixelView& view) {
    if (!directKnown_) {
        direct_ = false;
        if (device_ != nullptr && device_->devType() == QInternal::Image &&
            isDirectFormat(*static_cast<QImage*>(device_))) {
            // Text goes through a painter; it must be done before the pixels are written
            // directly.
            Finish();
            directView_ = ImagePixels(*static_cast<QImage*>(device_));
            direct_ = true;
            // Decided once per view from its size and the thread count; SetDrawThreads calls
            // Finish, so a new count is taken into account at the next line.
            batched_ = raster::LineBatch::Pays(directView_.width, directView_.height,
                                               directView_.stride, drawThreads_);
        }
        // Set last, because the Finish above clears it.
        directKnown_ = true;
    }
    view = directView_;
    return direct_;
}

QPainter& PainterSurface::painter() {
    if (!painter_) {
        flushBatch();
        forgetDirectPixels();
        painter_ = std::make_unique<QPainter>();
        if (device_ != nullptr) {
            painter_->begin(device_);
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        penDirty_ = true;
    }
    if (penDirty_) {
        ApplyPen();
    }
    return *painter_;
}

void PainterSurface::ApplyPen() {
    QPen pen(ToQColor(penColor_));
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
    color &= 0xFFFFFF;
    if (color != penColor_) {
        // The held run is drawn with the pen current at its flush, so it must go out before the
        // colour changes. Batched lines need no flush, since each is added with its own pen and
        // colour.
        flushLines();
        penColor_ = color;
    }
    penDirty_ = true;
}

void PainterSurface::SetPenWidth(int32_t width) {
    if (width != penWidth_) {
        flushLines();
        rasterPen_ = raster::Pen(width);
    }
    penWidth_ = width;
    penDirty_ = true;
}

void PainterSurface::flushBatch() {
    if (!batch_.Empty()) {
        batch_.Draw(directView_, drawThreads_);
    }
}

void PainterSurface::flushLines() {
    // A run holds its start and at least one end point. Without a device there is nothing to draw
    // on, and the points are dropped.
    if (lines_.size() >= 2 && device_ != nullptr) {
        painter().drawPolyline(lines_);
    }
    lines_.clear();
}

void PainterSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (device_ == nullptr) {
        return;
    }
    // A clear brush leaves the inside untouched, so such a rectangle takes the painter path, where
    // the inner blocks are skipped and the outline is still filled.
    const bool clear = brushColor_ == ClearBrush;
    raster::PixelView pixels;
    if (!clear && DirectPixels(pixels)) {
        // Earlier lines must lie under the rectangle, so they are written first.
        flushBatch();
        raster::DrawRectangle(pixels, x1, y1, x2, y2, penWidth_, toPixel(penColor_),
                              toPixel(brushColor_));
        return;
    }
    flushLines();
    QPainter& p = painter();
    // The device clips; blocks are limited to what a QRect can hold.
    auto clampCoord = [](int64_t v) {
        // The limit of 2^29 keeps right - left within 2^30, which fits an int.
        return static_cast<int>(std::clamp<int64_t>(v, -(1 << 29), 1 << 29));
    };
    const QColor pen = ToQColor(penColor_), brush = ToQColor(brushColor_);
    raster::RectangleBlocks(
        x1, y1, x2, y2, penWidth_, [&](int64_t x, int64_t y, int64_t w, int64_t h, bool outline) {
            if (!outline && clear) {
                return;
            }
            const int left = clampCoord(x), top = clampCoord(y);
            const int right = clampCoord(x + w), bottom = clampCoord(y + h);
            p.fillRect(QRect(left, top, right - left, bottom - top), outline ? pen : brush);
        });
}

void PainterSurface::MoveTo(int32_t x, int32_t y) {
    flushLines();
    position_ = QPoint(x, y);
}

void PainterSurface::LineTo(int32_t x, int32_t y) {
    const QPoint from = position_;
    // The position moves even without a device, so a later line starts from the right point.
    position_ = QPoint(x, y);
    if (device_ == nullptr) {
        return;
    }
    raster::PixelView pixels;
    if (DirectPixels(pixels)) {
        if (!batched_) {
            raster::DrawLine(pixels, rasterPen_, from.x(), from.y(), x, y, toPixel(penColor_));
            return;
        }
        batch_.Add(rasterPen_, from.x(), from.y(), x, y, toPixel(penColor_));
        // A full batch of 65536 lines is drawn at once and a new one begins.
        if (batch_.Size() >= MaxHeldLines) {
            flushBatch();
        }
        return;
    }
    if (lines_.isEmpty()) {
        // The first line of a run also stores its start: MoveTo(0,0), LineTo(5,0), LineTo(5,5)
        // holds three points for two lines.
        lines_ << from;
    }
    lines_ << position_;
}

QFont PainterSurface::FontForCellHeight(int32_t height) {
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
    // For height 20 and a natural cell of 25 this starts at 400 / 25 = 16. The product is taken in
    // 64 bits because a height of 50000 squared exceeds an int.
    int size = natural > 0 ? std::max(1, static_cast<int>(int64_t{height} * height / natural))
                           : std::max(height, 1);
    // Grows while the next size still fits. The bound of four times the height ends the loop for a
    // face whose cell stops growing.
    while (size < 4 * height && cell(size + 1) <= height) {
        ++size;
    }
    while (size > 1 && cell(size) > height) {
        --size;
    }
    // The probes leave the font at the last size tried, which may be one too large, so the chosen
    // size is set again.
    font.setPixelSize(size);
    fontsByHeight_.emplace(height, font);
    return font;
}

void PainterSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    if (device_ == nullptr || fontHeight_ <= 0 || text.empty()) {
        return;
    }
    // Lines of an open run go under the text; painter() does the same for batched lines when it
    // opens.
    flushLines();
    QPainter& p = painter();
    const QFont font = FontForCellHeight(fontHeight_);
    const QFontMetrics metrics(font, device_);
    const QString str = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    const int width = metrics.horizontalAdvance(str);
    if (brushColor_ != ClearBrush) {
        p.fillRect(QRect(x, y, width, fontHeight_), ToQColor(brushColor_));
    }
    p.setFont(font);
    p.setPen(QColor(0, 0, 0)); // the window-text colour
    // drawText takes the baseline, so adding the ascent puts the top of the cell at y.
    p.drawText(QPoint(x, y + metrics.ascent()), str);
    // The text colour has replaced the drawing pen on the painter, so the pen must be applied
    // again before the next use.
    penDirty_ = true;
}

} // namespace vrin
