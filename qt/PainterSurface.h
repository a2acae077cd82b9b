// SPDX-License-Identifier: MIT
// A drawing surface over any Qt paint device (an image, a widget's backing image, a printer page),
// drawing the way a classic desktop canvas draws: no antialiasing, a solid pen by plain copy,
// one-pixel lines for widths 0 and 1, round ends and joins for wider lines, rectangles without
// their right and bottom edges, black text on character cells filled with the brush colour.
//
// On an image of 32 bits per pixel the lines and rectangles are written straight into its pixels
// by the integer rasteriser (raster/Raster.h, whose exact pixel rules they follow), which is both
// faster and independent of the paint engine's stroker. The lines are held and drawn together
// in the order of the image's memory (raster/LineBatch.h, the same pixels) when anything else is
// drawn or painting ends, on several threads where the surface is told it may use them; on every
// other device (a printer page, a PDF document) they go through QPainter, each run of lines from a
// MoveTo as one polyline, held until the run ends (a MoveTo, a change of pen, any other drawing,
// the end of painting), so that a vector device gets one path per run instead of one per segment.
// Text always goes through QPainter.
//
// The pen, brush and font state belongs to the surface and survives a change of device, so a
// surface that serves several draws starts each one in the state the last one left.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QPolygon>

#include <map>
#include <memory>

#include "flake/Surface.h"
#include "raster/LineBatch.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

class QImage;
class QPaintDevice;

namespace vrin {

class PainterSurface : public Surface {
  public:
    // `font` supplies the face of the text; its size is replaced by SetFontHeight.
    explicit PainterSurface(const QFont& font = QFont());
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // The device the next operations paint on; ends painting on the previous one. May be null,
    // in which case drawing operations change only the state (pen, brush, font, position).
    void SetDevice(QPaintDevice* device);
    QPaintDevice* Device() const { return device_; }
    // Starts painting on the current device now instead of at the first drawing operation;
    // false when the device cannot be painted on (a printer page whose file cannot be opened).
    bool Begin();
    // Ends painting on the current device, so that everything drawn so far is on it; false when
    // the device reports that ending failed.
    bool Finish();
    // The threads that drawing the held lines on an image may use: 1 (the default) draws on the
    // calling thread, 0 on one per core; a small image is always drawn on one.
    void SetDrawThreads(unsigned threads) {
        Finish();
        drawThreads_ = threads;
    }

    ColorRef PenColor() const override { return penColor_; }
    void SetPenColor(ColorRef color) override;
    void SetPenWidth(int32_t width) override;
    void SetBrushColor(ColorRef color) override {
        brushColor_ = color == ClearBrush ? ClearBrush : color & 0xFFFFFF;
    }
    void SetFontHeight(int32_t height) override { fontHeight_ = height; }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void TextOut(int32_t x, int32_t y, const std::string& text) override;

    int32_t PenWidth() const { return penWidth_; }
    ColorRef BrushColor() const { return brushColor_; }
    int32_t FontHeight() const { return fontHeight_; }
    const QFont& font() const { return font_; }
    // The face at the pixel size whose character cell (ascent plus descent) is `height` pixels,
    // or the largest one below it where the face has no size with exactly that cell.
    QFont FontForCellHeight(int32_t height);

  private:
    QPainter& painter();
    void ApplyPen();
    // The current device's pixels where they can be written directly (a 32-bit image); false
    // for every other device. Worked out once and kept until painting through a painter starts
    // or ends or the device changes, so that a flake's thousands of lines do not each ask the
    // image again; an image that is the device changes only through this surface meanwhile
    // (ImageSurface::image() ends painting, so a copy taken of it is detached from at the next
    // line).
    bool DirectPixels(raster::PixelView& view);
    void forgetDirectPixels() { directKnown_ = false; }
    // Draws the run of lines held for a painter, if there is one, and starts none.
    void flushLines();
    // Draws the lines held for the image's pixels into them.
    void flushBatch();

    QPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    ColorRef penColor_ = 0x000000;
    ColorRef brushColor_ = 0xFFFFFF;
    int32_t penWidth_ = 1;
    raster::Pen rasterPen_{1};
    int32_t fontHeight_ = 0;
    QFont font_;
    QPoint position_;
    // The open run of lines for a painter: its start and every point it has reached.
    QPolygon lines_;
    bool penDirty_ = true;
    bool directKnown_ = false;
    bool direct_ = false;
    raster::PixelView directView_;
    raster::LineBatch batch_;
    unsigned drawThreads_ = 1;
    // Whether the lines for the direct pixels are held and drawn together (where it pays).
    bool batched_ = false;
    std::map<int32_t, QFont> fontsByHeight_;
};

// A Qt colour from a 0x00BBGGRR colour.
QColor ToQColor(ColorRef color);

// The pixels of a 32-bit image (RGB32, ARGB32, ARGB32_Premultiplied) as a raster view; an empty
// view for any other format or a null image. The writable one detaches the image's pixels.
raster::PixelView ImagePixels(QImage& image);
raster::ConstPixelView ImagePixels(const QImage& image);

} // namespace vrin
