// SPDX-License-Identifier: MIT
// A plain panel: a rectangle in the window's background colour with an outer and an inner bevel,
// each none, lowered or raised and one pixel wide, and an optional caption centred in it.
// A panel never takes the input focus.
#pragma once

#include <QString>
#include <QWidget>

#include "qt/QtControl.h"

namespace vrin {

class BevelPanel : public QtControl<QWidget, ui::Panel> {
  public:
    using Bevel = ui::Bevel;

    explicit BevelPanel(QWidget* parent = nullptr, Bevel outer = Bevel::Raised,
                        Bevel inner = Bevel::None, const QString& caption = QString());

    Bevel outerBevel() const { return outer_; }
    Bevel innerBevel() const { return inner_; }
    const QString& caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Bevel outer_;
    Bevel inner_;
    QString caption_;
};

} // namespace vrin
