/*
 * Carries out pen, brush and text drawing through one QPainter, which is made at the first need
 * and kept until finish() or a change of device. The pen setters just record values and raise
 * penDirty_; painter() turns them into a QPen before the next drawing. Text puts a pen of its own
 * on the painter and raises the flag again, so the drawing pen comes back afterwards.
 */
#include "PainterSurface.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>

namespace vrin {

QColor toQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

PainterSurface::PainterSurface(const QFont& font) : font_(font) {
    fontHeight_ = QFontMetrics(font_).height();
}

PainterSurface::~PainterSurface() { finish(); }

void PainterSurface::setDevice(QPaintDevice* device) {
    if (device == device_) {
        return;
    }
    // The open painter still refers to the old device, so it must end before device_ is replaced.
    finish();
    device_ = device;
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
        // A painter that never became active has nothing to end and counts as success; false comes
        // from a failed end().
        ended = !painter_->isActive() || painter_->end();
        painter_.reset();
    }
    return ended;
}

QPainter& PainterSurface::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (device_ != nullptr) {
            painter_->begin(device_);
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        // A new QPainter starts with Qt's default pen, so the recorded one has to be applied
        // again.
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

void PainterSurface::SetFontHeight(int32_t height) { fontHeight_ = height; }

void PainterSurface::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    QPainter& p = painter();
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    p.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), toQColor(brushColor_));
    // The outline runs along the edge pixels, centred on them for wider pens.
    p.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the QRect. For corners 0 and 10 the
    // fill covers pixels 0 to 9; the QRect here runs from 0 to 8, and its outline lands on 0 and
    // 9.
    p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2)));
}

void PainterSurface::LineTo(int32_t x, int32_t y) {
    const QPoint to(x, y);
    painter().drawLine(position_, to);
    position_ = to;
}

QFont PainterSurface::fontForCellHeight(int32_t height) {
    const auto found = fontsByHeight_.find(height);
    if (found != fontsByHeight_.end()) {
        return found->second;
    }
    // The pixel size of a face is its em height; the cell (ascent plus descent) is usually
    // larger. Start from the proportion and step down until the cell fits.
    QFont font = font_;
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(height);
    const int natural = QFontMetrics(font).height();
    // For height 20 and a natural cell of 25 the first guess is 20 * 20 / 25 = 16. The loops below
    // then grow the size while the cell is too small and shrink it while the cell is too tall,
    // never below 1.
    int size = natural > 0 ? std::max(1, height * height / natural) : height;
    font.setPixelSize(size);
    while (size < height && QFontMetrics(font).height() < height) {
        font.setPixelSize(++size);
    }
    while (size > 1 && QFontMetrics(font).height() > height) {
        font.setPixelSize(--size);
    }
    fontsByHeight_.emplace(height, font);
    return font;
}

void PainterSurface::TextOut(int32_t x, int32_t y, const std::string& text) {
    QPainter& p = painter();
    if (fontHeight_ <= 0) {
        return;
    }
    const QFont font = fontForCellHeight(fontHeight_);
    const QFontMetrics metrics(font);
    const QString str = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
    const int width = metrics.horizontalAdvance(str);
    p.fillRect(QRect(x, y, width, fontHeight_), toQColor(brushColor_));
    p.setFont(font);
    p.setPen(QColor(0, 0, 0)); // the window-text colour
    // drawText takes the baseline, so the ascent is added to make y the top of the cell.
    p.drawText(QPoint(x, y + metrics.ascent()), str);
    penDirty_ = true;
}

} // namespace vrin
