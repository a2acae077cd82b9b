// SPDX-License-Identifier: MIT
#include "qt/SpinEntry.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <qdrawutil.h>

namespace vrin {

namespace {

// The typing filter compares single UTF-16 units, so just the first one of the locale's decimal
// point is used. The test for an empty string comes first because front() needs at least one
// character.
QChar localeDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// Holds the alert that replaces the beep; an empty function means the beep. It is returned by
// reference so that ScopedEntryAlert can move functions in and out of it.
std::function<void()>& alertFunction() {
    static std::function<void()> alert;
    return alert;
}

// The arrow button's repeat on a precise Qt timer.
class QtRepeatTimer : public ui::RepeatTimer {
  public:
    explicit QtRepeatTimer(SpinArrowButton* button) {
        timer_.setTimerType(Qt::PreciseTimer);
        // One Start gives one wake-up; a further one needs another Start, which may ask for a
        // different wait.
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, button,
                         [button] { button->RepeatTimerFired(); });
    }
    void Start(int32_t milliseconds) override { timer_.start(milliseconds); }
    void Stop() override { timer_.stop(); }

  private:
    QTimer timer_;
};

} // namespace

void EntryAlert() {
    if (alertFunction()) {
        alertFunction()();
    } else {
        QApplication::beep();
    }
}

// The old alert is moved out in the initializer, before the body stores the new one. Scopes can
// therefore nest, provided they end in the reverse order of their creation.
ScopedEntryAlert::ScopedEntryAlert(std::function<void()> alert)
    : previous_(std::move(alertFunction())) {
    alertFunction() = std::move(alert);
}

ScopedEntryAlert::~ScopedEntryAlert() {
    alertFunction() = std::move(previous_);
}

SpinLineEdit::SpinLineEdit(SpinSetting& setting, QWidget* parent)
    : QLineEdit(parent), setting_(setting) {
    setFocusPolicy(Qt::StrongFocus);
    // No input method: every character arrives as a key and passes the typing filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // QLineEdit emits textEdited for the user's edits but not for setText, so the text that
    // showText writes is not sent back to the setting as input.
    QObject::connect(this, &QLineEdit::textEdited, this,
                     [this](const QString& text) { setting_.SetText(text.toStdString()); });
}

void SpinLineEdit::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out, so an arrow key of the numeric pad counts as plain, while
    // Shift, Ctrl or Alt does not.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const ui::EntryKey key = event->key() == Qt::Key_Up     ? ui::EntryKey::Up
                             : event->key() == Qt::Key_Down ? ui::EntryKey::Down
                                                            : ui::EntryKey::Other;
    if (const std::optional<ui::StepDirection> step = ui::KeyStep(key, !plain)) {
        ui::Step(setting_, *step);
        return;
    }
    const QString text = event->text();
    // Enter is caught ahead of the character filter, which lets control characters through, and
    // the base class does not see it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EntryAlert();
        return;
    }
    // With Ctrl held a key is a control character (Ctrl+V is 22, paste), which is accepted; the
    // entry inserts no text for it.
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl together with Alt goes on to the filter, since AltGr can arrive as that pair and types
    // real characters.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar separator = localeDecimalSeparator();
    // One refused character discards the whole key: a text of "1a" alerts at "a" and inserts
    // nothing. A key without text, such as Left or Home, passes the loop and reaches the line
    // edit.
    for (const QChar c : text) {
        if (!ui::AcceptsTypedCharacter(c.unicode(), separator.unicode())) {
            EntryAlert();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void SpinLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A press on an arrow button also gives the focus with the left button down, but with
    // OtherFocusReason, so it does not count as a click here.
    const bool leftButtonDown = event->reason() == Qt::MouseFocusReason &&
                                (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (ui::SelectsAllOnFocus(leftButtonDown, rect().contains(mapFromGlobal(QCursor::pos())))) {
        selectAll();
    }
}

void SpinLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A modal box, another program or a popup takes the focus with a reason of its own.
    const bool awayFromTheWindow =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    // Qt has already switched to the new focus widget when it sends this event, so this is where
    // the focus goes, or null if it goes to no widget of the program.
    QWidget* next = QApplication::focusWidget();
    const ui::FocusGoesTo where = awayFromTheWindow || next == nullptr ? ui::FocusGoesTo::Elsewhere
                                  : next == this                       ? ui::FocusGoesTo::ThisEntry
                                  : next->window() == window() ? ui::FocusGoesTo::AnotherControl
                                                               : ui::FocusGoesTo::Elsewhere;
    if (ui::CorrectsOnLeaving(where)) {
        setting_.CorrectOnLeave();
    }
}

SpinArrowButton::SpinArrowButton(Direction direction, std::function<void()> step, QWidget* parent)
    : QAbstractButton(parent), direction_(direction), step_(std::move(step)) {
    setFocusPolicy(Qt::NoFocus);
    // Qt's own auto-repeat would emit further clicks, each running step_ in addition to the steps
    // of repeat_.
    setAutoRepeat(false);
    // The mouse handlers use repeat_ without a null check, so it has to exist before the first
    // press.
    SetRepeatTimer(std::make_unique<QtRepeatTimer>(this));
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { step_(); });
}

SpinArrowButton::~SpinArrowButton() = default;

// `timer` must not be null. The old repeat is released and destroyed before its timer is replaced,
// because it was built on a reference to that timer.
void SpinArrowButton::SetRepeatTimer(std::unique_ptr<ui::RepeatTimer> timer) {
    if (repeat_) {
        repeat_->Release(false);
    }
    repeat_.reset();
    timer_ = std::move(timer);
    repeat_ = std::make_unique<ui::ArrowRepeat>(*timer_, [this] { step_(); });
}

void SpinArrowButton::RepeatTimerFired() {
    repeat_->TimerFired();
}

// The button's own press, moves and release keep it drawn down while held over it.
void SpinArrowButton::mousePressEvent(QMouseEvent* event) {
    // The base class goes first because it sets isDown(), which the test below reads.
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        repeat_->Press();
    }
}

void SpinArrowButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    repeat_->Move(isDown());
}

// The release's own step is the button's click, which serves a click by other means (the
// accessibility's press) too.
void SpinArrowButton::mouseReleaseEvent(QMouseEvent* event) {
    // The repeat ends before the base class emits the click, so a wake-up cannot add a step while
    // that click is being served.
    if (event->button() == Qt::LeftButton) {
        repeat_->Release(false);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void SpinArrowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // A small filled triangle in the middle, pointing up or down.
    const QPointF c = QRectF(rect()).center();
    // A 12 x 9 button gives half = 3: for Up the tip lies 1.5 above the centre and the base 1.5
    // below it, 6 wide. The minimum of 2 applies when the shorter side is under 6.
    const qreal half = std::max(2.0, std::min(width(), height()) / 3.0);
    const qreal sign = direction_ == Direction::Up ? -1.0 : 1.0;
    const QPointF tip(c.x(), c.y() + sign * half / 2.0);
    const QPointF left(c.x() - half, c.y() - sign * half / 2.0);
    const QPointF right(c.x() + half, c.y() - sign * half / 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    // An enabled button uses the Active colours even in an inactive window, so its triangle does
    // not change when the window loses activation.
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QPointF points[] = {tip, left, right};
    painter.drawPolygon(points, 3);
}

SpinEntry::SpinEntry(SpinSetting& setting, QWidget* parent)
    : QtControl(parent), setting_(setting), edit_(new SpinLineEdit(setting, this)),
      up_(new SpinArrowButton(
          ui::StepDirection::Up, [this] { ui::Step(setting_, ui::StepDirection::Up); }, this)),
      down_(new SpinArrowButton(
          ui::StepDirection::Down, [this] { ui::Step(setting_, ui::StepDirection::Down); }, this)) {
    // The entry inside takes the focus; the frame around it is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    // Focus given to the frame by code is passed on to the line edit.
    setFocusProxy(edit_);
    edit_->setFrame(false);
    for (SpinArrowButton* button : {up_, down_}) {
        QObject::connect(button, &QAbstractButton::pressed, this,
                         [this] { edit_->setFocus(Qt::OtherFocusReason); });
    }
    setting_.AddObserver([this] { showText(); });
    showText();
}

// Shows the setting's text; the caret stays where it is while the texts agree.
void SpinEntry::showText() {
    const QString text = QString::fromStdString(setting_.Text());
    // After ordinary typing the texts already agree; calling setText regardless would move the
    // caret to the end and clear the undo history.
    if (edit_->text() != text) {
        // selectionStart() is -1 without a selection, which would turn into a huge size_t, so the
        // caret position stands in. With "120" fully selected the range is 0 to 3 of 3; with a
        // bare caret after the "1" it is 1 to 1.
        const int start =
            edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        // Decided before setText, which drops the selection.
        const bool selectAll =
            ui::KeepsWholeSelection(edit_->hasFocus(), static_cast<size_t>(start),
                                    static_cast<size_t>(start + edit_->selectionLength()),
                                    static_cast<size_t>(edit_->text().size()));
        edit_->setText(text);
        if (selectAll) {
            edit_->selectAll();
        }
    }
}

// A sunken frame around the entry and the two arrow buttons, which share a strip at the right.
void SpinEntry::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect inner = rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    // A 60 x 21 widget has an inner area of 56 x 17: the entry gets 44 of the width, the up button
    // 8 of the height and the down button the remaining 9. The entry stays at least 1 wide however
    // narrow the widget is.
    const int editWidth = std::max(1, inner.width() - ArrowWidth);
    edit_->setGeometry(inner.left(), inner.top(), editWidth, inner.height());
    const int upHeight = inner.height() / 2;
    up_->setGeometry(inner.left() + editWidth, inner.top(), ArrowWidth, upHeight);
    down_->setGeometry(inner.left() + editWidth, inner.top() + upHeight, ArrowWidth,
                       inner.height() - upHeight);
}

void SpinEntry::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // The panel is filled with the Base colour, the usual background of a line edit, so the
    // frameless entry blends into it.
    qDrawShadePanel(&painter, rect(), pal, true, FrameWidth, &pal.brush(QPalette::Base));
}

} // namespace vrin

namespace vrin {

QWidget* SpinEntry::FocusTarget() {
    return edit_;
}

// The frame and the arrow buttons have the NoFocus policy, so comparing with the line edit is
// enough.
bool SpinEntry::HoldsFocus(const QWidget* focus) {
    return focus == edit_;
}

void SpinEntry::SetAccessibleName(const std::string& name) {
    setAccessibleName(QString::fromStdString(name));
    edit_->setAccessibleName(QString::fromStdString(name));
}

// The line edit covers most of the frame and so carries the hint itself; over an arrow button,
// which has none, Qt passes the tool tip request up to the frame.
void SpinEntry::SetHint(const std::string& text) {
    setToolTip(QString::fromStdString(text));
    edit_->setToolTip(QString::fromStdString(text));
}

} // namespace vrin
