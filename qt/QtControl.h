// SPDX-License-Identifier: MIT
// The Qt side of every control of the form: a widget that is also the program's ui::Control.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/Controls.h"

namespace vrin {

// Where the keyboard focus stops for one control in the Tab order.
class TabStops {
  public:
    virtual ~TabStops() = default;
    // The widget Tab gives the focus to.
    virtual QWidget* FocusTarget() = 0;
    // Whether the focus is at this stop now.
    virtual bool HoldsFocus(const QWidget* focus) = 0;
};

// `Widget` (QWidget or a subclass) implementing the control interface `Interface`.
template <class Widget, class Interface>
class QtControl : public Widget, public Interface, public TabStops {
  public:
    using Widget::Widget;

    void SetBounds(const ui::Rect& b) override {
        Widget::setGeometry(b.left, b.top, b.width, b.height);
    }
    ui::Rect Bounds() const override {
        const QRect g = Widget::geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    void SetHint(const std::string& text) override {
        Widget::setToolTip(QString::fromStdString(text));
    }
    void SetAccessibleName(const std::string& name) override {
        Widget::setAccessibleName(QString::fromStdString(name));
    }
    QWidget* FocusTarget() override { return this; }
    bool HoldsFocus(const QWidget* focus) override { return focus == this; }
};

} // namespace vrin
