#include "qt/QtForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "base/Errors.h"
#include "qt/BevelPanel.h"
#include "qt/QtControl.h"
#include "qt/RadioGroup.h"
#include "qt/SpinEntry.h"
#include "qt/WindowFont.h"

namespace vrin {

namespace {

// A push button that takes the focus before it runs its command.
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

  private:
    std::function<void()> command_;
};

template <class Control>
Control& placed(Control* control, const ui::Rect& bounds) {
    control->SetBounds(bounds);
    return *control;
}

} // namespace

QtForm::QtForm(ui::FormEvents& events) : events_(events), surface_(VrinFont()) {
    setFont(VrinFont());
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

QtForm::~QtForm() {
    surface_.setDevice(nullptr);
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

ui::Button& QtForm::AddButton(ui::Panel& parent, const ui::Rect& bounds,
                              const std::string& caption, std::function<void()> command) {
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
    std::vector<QWidget*> order;
    for (ui::Control* stop : stops) {
        for (QWidget* w : dynamic_cast<TabStops&>(*stop).FocusWidgets()) {
            order.push_back(w);
        }
    }
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void QtForm::FocusControl(ui::Control& control) {
    const std::vector<QWidget*> widgets = dynamic_cast<TabStops&>(control).FocusWidgets();
    if (!widgets.empty()) {
        widgets.front()->setFocus(Qt::OtherFocusReason);
    }
}

void QtForm::BeginDrawing(int32_t width, int32_t height) {
    surface_.setDevice(nullptr);
    drawing_ = QImage(width, height, QImage::Format_RGB32);
    if (drawing_.isNull()) {
        throw OutOfResourcesError("no image for the window's drawing");
    }
    drawing_.fill(palette().color(QPalette::Window));
    surface_.setDevice(&drawing_);
}

// A drawing made while the window is hidden (the one of the start-up) is never seen: only the
// profile it made stays.
void QtForm::EndDrawing() {
    surface_.setDevice(nullptr);
    if (isVisible()) {
        kept_ = std::move(drawing_);
        update();
    }
    drawing_ = QImage();
}

void QtForm::ShowNotice(const std::string& text) {
    if (notice_ == nullptr) {
        notice_ = new QLabel(this);
        notice_->setFocusPolicy(Qt::NoFocus);
        notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice_->setAutoFillBackground(true);
        notice_->setBackgroundRole(QPalette::ToolTipBase);
        notice_->setForegroundRole(QPalette::ToolTipText);
        notice_->setFrameShape(QFrame::Box);
        noticeTimer_ = new QTimer(this);
        noticeTimer_->setSingleShot(true);
        QObject::connect(noticeTimer_, &QTimer::timeout, notice_, &QLabel::hide);
    }
    notice_->setText(QString::fromStdString(text));
    notice_->adjustSize();
    notice_->move(4, std::max(0, height() - notice_->height() - 4));
    notice_->show();
    notice_->raise();
    noticeTimer_->start(4000);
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
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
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
