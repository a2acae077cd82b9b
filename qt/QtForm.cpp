// SPDX-License-Identifier: MIT
#include "qt/QtForm.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

#include "base/Errors.h"
#include "qt/BevelPanel.h"
#include "qt/QtControl.h"
#include "qt/RadioGroup.h"
#include "qt/SpinEntry.h"
#include "qt/WindowFont.h"
#include "ui/SpinEntryPolicy.h"
#include "ui/TabRing.h"
#include "ui/WindowPlacing.h"

namespace vrin {

namespace {

// A push button that takes the focus before it runs its command. Enter on a focused button
// clicks it, as Space does.
class PushButton : public QtControl<QPushButton, ui::Button> {
  public:
    PushButton(const QString& caption, QWidget* parent, std::function<void()> command)
        : QtControl(caption, parent), command_(std::move(command)) {
        setFocusPolicy(Qt::StrongFocus);
        setAutoDefault(false);
        QObject::connect(this, &QPushButton::clicked, this, [this] {
            if (!hasFocus()) {
                setFocus(Qt::MouseFocusReason);
            }
            command_();
        });
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key does not repeat the command.
            if (!event->isAutoRepeat()) {
                click();
            }
            return;
        }
        QPushButton::keyPressEvent(event);
    }

  private:
    std::function<void()> command_;
};

// One command of the context menu over its Qt action.
class ActionItem : public ui::MenuItem {
  public:
    explicit ActionItem(QAction* action) : action_(action) {}
    void SetEnabled(bool enabled) override { action_->setEnabled(enabled); }
    bool Enabled() const override { return action_->isEnabled(); }

  private:
    QAction* action_;
};

// The setting of the entry that holds the focus; null where none does.
SpinSetting* typingIn() {
    auto* entry = dynamic_cast<SpinLineEdit*>(QApplication::focusWidget());
    return entry != nullptr ? &entry->setting() : nullptr;
}

template <class Control> Control& placed(Control* control, const ui::Rect& bounds) {
    control->SetBounds(bounds);
    return *control;
}

} // namespace

QtForm::QtForm(ui::FormEvents& events) : events_(events), surface_(VrinFont()) {
    setFont(VrinFont());
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    menu_ = new QMenu(this);
    menu_->setAccessibleName(QStringLiteral("Flake"));
    // The Menu key comes as a context menu event; Shift+F10 is the other keyboard way in.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    menuKey->setContext(Qt::WindowShortcut);
    QObject::connect(menuKey, &QShortcut::activated, this, [this] { PopupMenuFromKeyboard(); });
}

QtForm::~QtForm() {
    surface_.SetDevice(nullptr);
}

void QtForm::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

QWidget* QtForm::parentWidget(ui::Panel* panel) {
    return panel == nullptr ? static_cast<QWidget*>(this)
                            : static_cast<QWidget*>(dynamic_cast<BevelPanel*>(panel));
}

ui::Panel& QtForm::AddPanel(ui::Panel* parent, const ui::Rect& bounds, ui::Bevel outer,
                            ui::Bevel inner, const std::string& caption) {
    return placed(
        new BevelPanel(parentWidget(parent), outer, inner, QString::fromStdString(caption)),
        bounds);
}

ui::Button& QtForm::AddButton(ui::Panel& parent, const ui::Rect& bounds, const std::string& caption,
                              std::function<void()> command) {
    return placed(
        new PushButton(QString::fromStdString(caption), parentWidget(&parent), std::move(command)),
        bounds);
}

ui::SpinEntry& QtForm::AddSpinEntry(ui::Panel& parent, const ui::Rect& bounds,
                                    SpinSetting& setting) {
    return placed(new SpinEntry(setting, parentWidget(&parent)), bounds);
}

ui::RadioGroup& QtForm::AddRadioGroup(ui::Panel& parent, const ui::Rect& bounds,
                                      ChoiceSetting& setting, int32_t itemHeight) {
    auto* group = new RadioGroup(setting, parentWidget(&parent));
    if (itemHeight > 0) {
        group->setFont(VrinFont(itemHeight));
    }
    return placed(group, bounds);
}

void QtForm::SetTabOrder(const std::vector<ui::Control*>& stops) {
    tabStops_.clear();
    for (ui::Control* stop : stops) {
        tabStops_.push_back(&dynamic_cast<TabStops&>(*stop));
    }
    for (size_t i = 1; i < tabStops_.size(); ++i) {
        QWidget::setTabOrder(tabStops_[i - 1]->FocusTarget(), tabStops_[i]->FocusTarget());
    }
}

void QtForm::FocusControl(ui::Control& control) {
    dynamic_cast<TabStops&>(control).FocusTarget()->setFocus(Qt::OtherFocusReason);
}

// Tab and Shift+Tab go round the stops, from whichever control has the focus.
bool QtForm::focusNextPrevChild(bool next) {
    const int stops = static_cast<int>(tabStops_.size());
    if (stops == 0) {
        return QWidget::focusNextPrevChild(next);
    }
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < stops && focus != nullptr; ++i) {
        if (tabStops_[static_cast<size_t>(i)]->HoldsFocus(focus)) {
            current = i;
            break;
        }
    }
    const int32_t i = ui::NextTabStop(stops, current, next, [this](int32_t stop) {
        const QWidget* target = tabStops_[static_cast<size_t>(stop)]->FocusTarget();
        return target->isEnabled() && target->isVisibleTo(this);
    });
    if (i < 0) {
        return false;
    }
    tabStops_[static_cast<size_t>(i)]->FocusTarget()->setFocus(next ? Qt::TabFocusReason
                                                                    : Qt::BacktabFocusReason);
    return true;
}

// A drawing made while the window is hidden (the one of the start-up) would be thrown away
// unseen: it gets no pixels, and the surface only takes the state (pen, brush, font height) that
// the draw leaves, as it would with pixels. Text, whose glyphs would be rendered for nothing, is
// most of what this saves at start-up.
void QtForm::BeginDrawing(int32_t width, int32_t height) {
    surface_.SetDevice(nullptr);
    drawing_ = QImage();
    if (!isVisible()) {
        return;
    }
    drawing_ = QImage(width, height, QImage::Format_RGB32);
    if (drawing_.isNull()) {
        throw OutOfResourcesError("no image for the window's drawing");
    }
    drawing_.fill(palette().color(QPalette::Window));
    surface_.SetDevice(&drawing_);
}

// A drawing made while the window is hidden (the one of the start-up) is never seen: only the
// profile it made and the surface's state stay.
void QtForm::EndDrawing() {
    surface_.SetDevice(nullptr);
    if (isVisible()) {
        drawing_.setDevicePixelRatio(devicePixelRatioF());
        kept_ = std::move(drawing_);
        update();
    }
    drawing_ = QImage();
}

// Tooltip-like, at the bottom of its area; it takes no focus and lets clicks through.
void QtForm::ShowNotice(const std::string& text, const ui::Rect& area) {
    if (notice_ == nullptr) {
        notice_ = new QLabel(this);
        notice_->setWordWrap(true);
        notice_->setMargin(2);
        notice_->setFrameShape(QFrame::Box);
        notice_->setAutoFillBackground(true);
        notice_->setBackgroundRole(QPalette::ToolTipBase);
        notice_->setForegroundRole(QPalette::ToolTipText);
        notice_->setFocusPolicy(Qt::NoFocus);
        notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
        noticeTimer_ = new QTimer(this);
        noticeTimer_->setSingleShot(true);
        QObject::connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
    }
    const QString plain = QString::fromStdString(text);
    // Lines break between words, and a long folder also after each of its separators, so that
    // it wraps inside the area without splitting a name.
    QString wrappable;
    for (const QChar c : plain) {
        wrappable += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            wrappable += QChar(0x200B);
        }
    }
    notice_->setText(wrappable);
    notice_->setAccessibleName(QString(plain).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    const int wanted = notice_->heightForWidth(area.width);
    const int h =
        std::clamp(wanted > 0 ? wanted : notice_->sizeHint().height(), 1, std::max(1, area.height));
    notice_->setGeometry(area.left, area.top + area.height - h, area.width, h);
    notice_->show();
    notice_->raise();
    QAccessibleEvent shown(notice_, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
    noticeTimer_->start(ui::NoticeMs);
}

ui::MenuItem& QtForm::AddMenuItem(const std::string& caption, const std::string& shortcut,
                                  std::function<void()> command, bool startsGroup) {
    auto* action = new QAction(QString::fromStdString(caption), this);
    action->setShortcut(QKeySequence(QString::fromStdString(shortcut), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, this,
                     [command = std::move(command)] { ui::RunMenuCommand(typingIn(), command); });
    // On the window itself, so that the shortcut works wherever the focus is in it.
    addAction(action);
    if (startsGroup && !menu_->isEmpty()) {
        menu_->addSeparator();
    }
    menu_->addAction(action);
    menuItems_.push_back(std::make_unique<ActionItem>(action));
    return *menuItems_.back();
}

// A strip over the bottom of the drawing area: the caption, the bar and Cancel. Everything else
// on the window is greyed, so that nothing given during the work runs after it.
void QtForm::ShowWork(const std::string& caption, const ui::Rect& area,
                      std::function<void()> cancel) {
    if (work_ == nullptr) {
        work_ = new QWidget(this);
        work_->setAutoFillBackground(true);
        work_->setBackgroundRole(QPalette::Window);
        auto* layout = new QHBoxLayout(work_);
        layout->setContentsMargins(4, 2, 4, 2);
        workCaption_ = new QLabel(work_);
        workBar_ = new QProgressBar(work_);
        workBar_->setObjectName(QString::fromLatin1(WorkBarName));
        workBar_->setRange(0, 1000);
        workBar_->setTextVisible(false);
        auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), work_);
        cancelButton->setObjectName(QString::fromLatin1(WorkCancelName));
        cancelButton->setAutoDefault(false);
        workCaption_->setBuddy(workBar_);
        layout->addWidget(workCaption_);
        layout->addWidget(workBar_, 1);
        layout->addWidget(cancelButton);
        QObject::connect(cancelButton, &QPushButton::clicked, this, [this] {
            if (cancelWork_) {
                cancelWork_();
            }
        });
        workEscape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        workEscape_->setContext(Qt::WindowShortcut);
        QObject::connect(workEscape_, &QShortcut::activated, this, [this] {
            if (cancelWork_) {
                cancelWork_();
            }
        });
    }
    cancelWork_ = std::move(cancel);
    workCaption_->setText(QString::fromStdString(caption));
    workBar_->setValue(0);
    focusBeforeWork_ = QApplication::focusWidget();
    greyed_.clear();
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget != work_ && widget != notice_ && !widget->isWindow() &&
            widget->isEnabled()) {
            widget->setEnabled(false);
            greyed_.emplace_back(widget);
        }
    }
    greyedActions_.clear();
    for (QAction* action : actions()) {
        if (action->isEnabled()) {
            action->setEnabled(false);
            greyedActions_.push_back(action);
        }
    }
    placeWork(area);
    work_->show();
    work_->raise();
    workEscape_->setEnabled(true);
    work_->findChild<QPushButton*>(QString::fromLatin1(WorkCancelName))
        ->setFocus(Qt::OtherFocusReason);
}

void QtForm::PlaceWork(const ui::Rect& area) {
    if (work_ != nullptr && work_->isVisible()) {
        placeWork(area);
    }
}

void QtForm::placeWork(const ui::Rect& area) {
    const int h = std::min(std::max(1, area.height), work_->sizeHint().height());
    work_->setGeometry(area.left, area.top + area.height - h, std::max(1, area.width), h);
}

void QtForm::SetWorkDone(double fraction) {
    if (workBar_ != nullptr) {
        workBar_->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0));
    }
}

void QtForm::EndWork() {
    cancelWork_ = nullptr;
    if (work_ == nullptr) {
        return;
    }
    workEscape_->setEnabled(false);
    work_->hide();
    for (const QPointer<QWidget>& widget : greyed_) {
        if (widget) {
            widget->setEnabled(true);
        }
    }
    greyed_.clear();
    for (QAction* action : greyedActions_) {
        action->setEnabled(true);
    }
    greyedActions_.clear();
    if (focusBeforeWork_) {
        focusBeforeWork_->setFocus(Qt::OtherFocusReason);
    }
}

bool QtForm::TakeEventsUntil(const std::function<bool()>& finished) {
    if (finished()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(15);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished()) {
            loop.quit();
        }
    });
    poll.start();
    loop.exec();
    // Only the poll quits the loop; anything else is the application quitting.
    return finished();
}

// A right click on the drawing area, not on the panel; the Menu key wherever the focus is, but
// in an entry, which has its own menu for its text.
void QtForm::contextMenuEvent(QContextMenuEvent* event) {
    if (menu_->isEmpty()) {
        event->ignore();
        return;
    }
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (childAt(event->pos()) != nullptr) {
            event->ignore();
            return;
        }
        event->accept();
        menu_->popup(event->globalPos());
        return;
    }
    event->accept();
    PopupMenuFromKeyboard();
}

void QtForm::PopupMenuFromKeyboard() {
    if (!menu_->isEmpty()) {
        menu_->popup(mapToGlobal(QPoint(ui::KeyboardMenuLeft, ui::KeyboardMenuTop)));
    }
}

ui::Size QtForm::DrawingSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int32_t>(qRound(width() * ratio)),
            static_cast<int32_t>(qRound(height() * ratio))};
}

QSize QtForm::frameExtra() const {
    return frameGeometry().size() - geometry().size();
}

ui::Size QtForm::OuterSize() const {
    const QSize outer = frameGeometry().size();
    return {outer.width(), outer.height()};
}

void QtForm::SetOuterSize(const ui::Size& size) {
    requestedOuter_ = QSize(size.width, size.height);
    const QSize frame = frameExtra();
    resize(std::max(1, size.width - frame.width()), std::max(1, size.height - frame.height()));
}

// Centred on the virtual desktop, never left of or above its origin; placed before it shows.
void QtForm::placeOnDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = frameGeometry().size();
    const ui::Rect placed = ui::CentredOnDesktop(
        ui::Rect{desktop.left(), desktop.top(), desktop.width(), desktop.height()},
        ui::Size{outer.width(), outer.height()});
    move(placed.left, placed.top);
}

void QtForm::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        placeOnDesktop();
        frameFixPending_ = true;
    }
    QWidget::setVisible(visible);
}

// The frame is known only once the window is on screen; the first time it is, the outer size
// asked for so far is made good, so that the frame counts as part of it.
bool QtForm::event(QEvent* e) {
    const bool result = QWidget::event(e);
    if (frameFixPending_ &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        const QSize frame = frameExtra();
        if (frame != QSize(0, 0) && requestedOuter_.isValid()) {
            frameFixPending_ = false;
            if (size() == requestedOuter_) {
                SetOuterSize({requestedOuter_.width(), requestedOuter_.height()});
            }
        }
    }
    return result;
}

void QtForm::paintEvent(QPaintEvent* event) {
    if (kept_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, kept_);
}

void QtForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    events_.Resized();
}

// Every close request (End, the close box, the window menu, the keyboard) asks the program.
void QtForm::closeEvent(QCloseEvent* event) {
    if (!events_.CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace vrin
