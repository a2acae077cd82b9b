// A radio group bound to one ChoiceSetting: a framed box with the setting's caption and one radio
// button per item, in the setting's number of columns. A click or an arrow key chooses an item
// through SetItemIndex; every change of the index, whatever its source, is shown at once. When no
// item is chosen no button is marked. Tab stops only at the chosen item (the first where none is).
#pragma once

#include <QGroupBox>

#include <vector>

#include "flake/ChoiceSetting.h"
#include "qt/QtControl.h"

class QRadioButton;

namespace vrin {

class RadioGroup : public QtControl<QGroupBox, ui::RadioGroup> {
  public:
    RadioGroup(ChoiceSetting& setting, QWidget* parent = nullptr);

    ChoiceSetting& setting() const { return setting_; }
    const std::vector<QRadioButton*>& buttons() const { return buttons_; }
    std::vector<QWidget*> FocusWidgets() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showIndex();
    void placeButtons();

    ChoiceSetting& setting_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace vrin
