// SPDX-License-Identifier: MIT
#include "qt/BevelPanel.h"

#include <QPainter>
#include <QPalette>

namespace vrin {

namespace {

// One bevel of one pixel around `r`: light on the top and left edges when raised, dark when
// lowered, the other way round on the bottom and right edges.
void drawBevel(QPainter& painter, const QRect& r, BevelPanel::Bevel bevel, const QPalette& pal) {
    if (bevel == BevelPanel::Bevel::None) {
        return;
    }
    const bool raised = bevel == BevelPanel::Bevel::Raised;
    const QColor topLeft = raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight = raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    painter.setPen(bottomRight);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

BevelPanel::BevelPanel(QWidget* parent, Bevel outer, Bevel inner, const QString& caption)
    : QtControl(parent), outer_(outer), inner_(inner), caption_(caption) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    drawBevel(painter, r, outer_, palette());
    if (outer_ != Bevel::None) {
        r.adjust(1, 1, -1, -1);
    }
    drawBevel(painter, r, inner_, palette());
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

} // namespace vrin
