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

QChar localeDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

std::function<void()>& alertFunction() {
    static std::function<void()> alert;
    return alert;
}

} // namespace

void EntryAlert() {
    if (alertFunction()) {
        alertFunction()();
    } else {
        QApplication::beep();
    }
}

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
    QObject::connect(this, &QLineEdit::textEdited, this,
                     [this](const QString& text) { setting_.SetText(text.toStdString()); });
}

void SpinLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Up && plain) {
        setting_.UpClick();
        return;
    }
    if (event->key() == Qt::Key_Down && plain) {
        setting_.DownClick();
        return;
    }
    const QString text = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EntryAlert();
        return;
    }
    // With Ctrl held a key is a control character (Ctrl+V is 22, paste), which is accepted; the
    // entry inserts no text for it.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar separator = localeDecimalSeparator();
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
    const bool leftClickInside = event->reason() == Qt::MouseFocusReason &&
                                 (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                                 rect().contains(mapFromGlobal(QCursor::pos()));
    if (!leftClickInside) {
        selectAll();
    }
}

void SpinLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control of this window corrects the text: a modal box, another
    // program or a popup taking the focus does not, nor does closing the window.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    QWidget* next = QApplication::focusWidget();
    if (next != nullptr && next != this && next->window() == window()) {
        setting_.CorrectOnLeave();
    }
}

SpinArrowButton::SpinArrowButton(Direction direction, QWidget* parent)
    : QAbstractButton(parent), direction_(direction) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(false);
    repeat_.setTimerType(Qt::PreciseTimer);
    repeat_.setSingleShot(true);
    QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
        repeat_.start(RepeatIntervalMs);
        if (isDown()) {
            emit clicked(false);
        }
    });
}

void SpinArrowButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isDown()) {
        repeat_.start(RepeatDelayMs);
    }
}

void SpinArrowButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        repeat_.stop();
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
    const qreal half = std::max(2.0, std::min(width(), height()) / 3.0);
    const qreal sign = direction_ == Direction::Up ? -1.0 : 1.0;
    const QPointF tip(c.x(), c.y() + sign * half / 2.0);
    const QPointF left(c.x() - half, c.y() - sign * half / 2.0);
    const QPointF right(c.x() + half, c.y() - sign * half / 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QPointF points[] = {tip, left, right};
    painter.drawPolygon(points, 3);
}

SpinEntry::SpinEntry(SpinSetting& setting, QWidget* parent)
    : QtControl(parent), setting_(setting), edit_(new SpinLineEdit(setting, this)),
      up_(new SpinArrowButton(SpinArrowButton::Direction::Up, this)),
      down_(new SpinArrowButton(SpinArrowButton::Direction::Down, this)) {
    // The entry inside takes the focus; the frame around it is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    edit_->setFrame(false);
    for (SpinArrowButton* button : {up_, down_}) {
        QObject::connect(button, &QAbstractButton::pressed, this,
                         [this] { edit_->setFocus(Qt::OtherFocusReason); });
        QObject::connect(button, &QAbstractButton::clicked, this,
                         [this, button] { step(button->direction()); });
    }
    setting_.AddObserver([this] { showText(); });
    showText();
}

void SpinEntry::step(SpinArrowButton::Direction direction) {
    if (direction == SpinArrowButton::Direction::Up) {
        setting_.UpClick();
    } else {
        setting_.DownClick();
    }
}

// Shows the setting's text; the caret stays where it is while the texts agree.
void SpinEntry::showText() {
    const QString text = QString::fromStdString(setting_.Text());
    if (edit_->text() != text) {
        const bool selectAll = edit_->hasFocus() && edit_->selectedText() == edit_->text();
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
    qDrawShadePanel(&painter, rect(), pal, true, FrameWidth, &pal.brush(QPalette::Base));
}

} // namespace vrin

namespace vrin {

QWidget* SpinEntry::FocusTarget() {
    return edit_;
}

bool SpinEntry::HoldsFocus(const QWidget* focus) {
    return focus == edit_;
}

void SpinEntry::SetAccessibleName(const std::string& name) {
    setAccessibleName(QString::fromStdString(name));
    edit_->setAccessibleName(QString::fromStdString(name));
}

void SpinEntry::SetHint(const std::string& text) {
    setToolTip(QString::fromStdString(text));
    edit_->setToolTip(QString::fromStdString(text));
}

} // namespace vrin
