// SPDX-License-Identifier: MIT
#include "qt/RadioGroup.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace vrin {

namespace {

// The group keeps its items' marks itself, so Qt would take them for check boxes; a screen reader
// is told they are radio items, named by their texts.
class RadioItemAccessible : public QAccessibleWidget {
  public:
    explicit RadioItemAccessible(QRadioButton* item)
        : QAccessibleWidget(item, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return item()->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = item()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            item()->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

  private:
    QRadioButton* item() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* radioItemFactory(const QString& key, QObject* object) {
    auto* item = qobject_cast<QRadioButton*>(object);
    if (key == QLatin1String("QRadioButton") && item != nullptr &&
        dynamic_cast<RadioGroup*>(item->parentWidget()) != nullptr) {
        return new RadioItemAccessible(item);
    }
    return nullptr;
}

class CompactItemStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_RadioButtonLabelSpacing ? std::min(value, 2) : value;
    }
};

} // namespace

RadioGroup::RadioGroup(ChoiceSetting& setting, QWidget* parent)
    : QtControl(QString::fromStdString(setting.Caption()), parent), setting_(setting) {
    static const bool factoryInstalled = (QAccessible::installFactory(radioItemFactory), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    itemStyle_ = std::make_unique<CompactItemStyle>();
    for (int32_t i = 0; i < setting_.Count(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(setting_.ItemText(i)), this);
        button->setStyle(itemStyle_.get());
        // The group keeps the marks itself, so that "none chosen" can be shown.
        button->setAutoExclusive(false);
        button->installEventFilter(this);
        QObject::connect(button, &QRadioButton::clicked, this, [this, i] {
            setting_.SetItemIndex(i);
            showIndex();
        });
        buttons_.push_back(button);
    }
    setting_.AddObserver([this] { showIndex(); });
    showIndex();
    placeButtons();
}

RadioGroup::~RadioGroup() {
    for (QRadioButton* button : buttons_) {
        delete button;
    }
}

void RadioGroup::showIndex() {
    const int32_t index = setting_.ItemIndex();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const bool chosen = static_cast<int32_t>(i) == index;
        buttons_[i]->setChecked(chosen);
        const bool tabStop = chosen || (index < 0 && i == 0);
        buttons_[i]->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// The items fill the box inside its frame, under its caption, in columns of equal width and rows
// of equal height.
void RadioGroup::placeButtons() {
    if (buttons_.empty()) {
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Below the caption as the style places it; across nearly the whole width, since the items
    // are long for a box this narrow.
    const QRect contents =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const QRect inner(3, contents.top(), std::max(1, width() - 5), contents.height() - 1);
    const int columns = std::max(1, setting_.Columns());
    const int rows = (static_cast<int>(buttons_.size()) + columns - 1) / columns;
    const int columnWidth = std::max(1, inner.width() / columns);
    const int rowHeight = std::max(1, inner.height() / rows);
    const int itemHeight = std::min(rowHeight, QFontMetrics(font()).height() + 4);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        buttons_[i]->setGeometry(inner.left() + column * columnWidth,
                                 inner.top() + row * rowHeight + (rowHeight - itemHeight) / 2,
                                 columnWidth, itemHeight);
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        placeButtons();
    }
}

// The arrow keys move to the previous or next item and choose it.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Up || key == Qt::Key_Left) {
            step = -1;
        } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
            step = 1;
        }
        if (step != 0) {
            const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
            if (it != buttons_.end()) {
                const int32_t count = setting_.Count();
                const int32_t current = static_cast<int32_t>(it - buttons_.begin());
                const int32_t next = (current + step + count) % count;
                setting_.SetItemIndex(next);
                showIndex();
                buttons_[static_cast<size_t>(next)]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace vrin

namespace vrin {

QWidget* RadioGroup::FocusTarget() {
    const int32_t chosen = setting_.ItemIndex();
    return buttons_.at(chosen >= 0 ? static_cast<size_t>(chosen) : 0);
}

} // namespace vrin
