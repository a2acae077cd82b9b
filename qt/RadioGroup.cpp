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
#include <optional>
#include <vector>

#include "ui/RadioItems.h"

namespace vrin {

namespace {

// The group keeps its items' marks itself, so Qt would take them for check boxes; a screen reader
// is told they are radio items, named by their texts.
class RadioItemAccessible : public QAccessibleWidget {
  public:
    explicit RadioItemAccessible(QRadioButton* item)
        : QAccessibleWidget(item, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the widget for accessibility wins over the item's text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return item()->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        // The base class reports the general widget state but not the mark, so the two check flags
        // are added here.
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
            // click() takes the same path as the mouse: it emits clicked, which writes the
            // setting. Setting the mark alone would not.
            item()->click();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

  private:
    // The cast holds because radioItemFactory makes this object for a QRadioButton only.
    QRadioButton* item() const { return static_cast<QRadioButton*>(widget()); }
};

// Answers only for radio buttons that sit directly in a RadioGroup. For others it returns null,
// and Qt goes on to look for another interface.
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
        // Caps the gap between mark and text: a style's 6 becomes 2, while 1 stays 1.
        return metric == PM_RadioButtonLabelSpacing ? std::min(value, 2) : value;
    }
};

} // namespace

RadioGroup::RadioGroup(ChoiceSetting& setting, QWidget* parent)
    : QtControl(QString::fromStdString(setting.Caption()), parent), setting_(setting) {
    // The static makes the first group install the factory and later groups skip it; the comma
    // expression is there to give it a value.
    static const bool factoryInstalled = (QAccessible::installFactory(radioItemFactory), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    // setStyle does not take ownership, so the group keeps this one style for all its buttons and
    // must outlast their use of it.
    itemStyle_ = std::make_unique<CompactItemStyle>();
    for (int32_t i = 0; i < setting_.Count(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(setting_.ItemText(i)), this);
        button->setStyle(itemStyle_.get());
        // The group keeps the marks itself, so that "none chosen" can be shown.
        button->setAutoExclusive(false);
        button->installEventFilter(this);
        // clicked, unlike toggled, is not emitted by setChecked, so showIndex does not set this
        // off again.
        QObject::connect(button, &QRadioButton::clicked, this, [this, i] {
            setting_.SetItemIndex(i);
            // Needed even when the index stays the same: without auto-exclusion, a click on the
            // chosen item takes its mark off, and this puts it back.
            showIndex();
        });
        buttons_.push_back(button);
    }
    setting_.AddObserver([this] { showIndex(); });
    showIndex();
    placeButtons();
}

RadioGroup::~RadioGroup() {
    // The buttons go here, while itemStyle_ still exists; the base class would delete them only
    // after the members are gone.
    for (QRadioButton* button : buttons_) {
        delete button;
    }
}

void RadioGroup::showIndex() {
    const int32_t index = setting_.ItemIndex();
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // An index of -1 matches no button, so all marks are cleared.
        const bool chosen = static_cast<int32_t>(i) == index;
        buttons_[i]->setChecked(chosen);
        const bool tabStop = static_cast<int32_t>(i) ==
                             ui::RadioTabItem(index, static_cast<int32_t>(buttons_.size()));
        // The one tab stop lets Tab enter the group at a single item; the others still take the
        // focus by a click.
        buttons_[i]->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// The items fill the box inside its frame, under its caption.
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
    // A box 100 wide gives items from x = 3 that are 95 wide, which leaves 2 at the right. The
    // width never falls below 1.
    const QRect inner(3, contents.top(), std::max(1, width() - 5), contents.height() - 1);
    const std::vector<ui::Rect> places = ui::RadioItemPlaces(
        ui::Rect{inner.left(), inner.top(), inner.width(), inner.height()},
        static_cast<int32_t>(buttons_.size()), setting_.Columns(), QFontMetrics(font()).height());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Relies on RadioItemPlaces giving a place for each button, in the same order.
        buttons_[i]->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
    }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeButtons();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    // A new font changes the caption and line heights without any need for a resize, so the items
    // are placed again.
    if (event->type() == QEvent::FontChange) {
        placeButtons();
    }
}

// The arrow keys move to the previous or next item and choose it.
bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        std::optional<ui::ArrowKey> arrow;
        if (key == Qt::Key_Up) {
            arrow = ui::ArrowKey::Up;
        } else if (key == Qt::Key_Down) {
            arrow = ui::ArrowKey::Down;
        } else if (key == Qt::Key_Left) {
            arrow = ui::ArrowKey::Left;
        } else if (key == Qt::Key_Right) {
            arrow = ui::ArrowKey::Right;
        }
        const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
        if (arrow && it != buttons_.end()) {
            const int32_t next = ui::RadioItemAfterArrow(
                static_cast<int32_t>(it - buttons_.begin()), *arrow, setting_.Count());
            // The setting changes first and the marks follow, so the item about to get the focus
            // is already the tab stop.
            setting_.SetItemIndex(next);
            showIndex();
            buttons_[static_cast<size_t>(next)]->setFocus(Qt::TabFocusReason);
            // The key is used up here; otherwise the button would also act on the arrow and move
            // the focus itself.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace vrin

namespace vrin {

QWidget* RadioGroup::FocusTarget() {
    const int32_t chosen = setting_.ItemIndex();
    // With nothing chosen the first item takes the focus. In a group without items, at() throws
    // std::out_of_range.
    return buttons_.at(chosen >= 0 ? static_cast<size_t>(chosen) : 0);
}

} // namespace vrin
