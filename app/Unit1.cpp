#include "Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <array>

#include "BevelPanel.h"
#include "BitmapExport.h"
#include "ConfirmDialog.h"
#include "ErrorDisplay.h"
#include "Errors.h"
#include "FlakePrinter.h"
#include "FlakeRenderer.h"
#include "RadioGroup.h"
#include "Random.h"
#include "SpinEntry.h"

int32_t Drawn = 0;
TForm1* Form1 = nullptr;
vrin::ArmProfile Profile;

using vrin::BevelPanel;

uint64_t TimeOfDaySeed(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
    constexpr int64_t msPerDay = 24LL * 60 * 60 * 1000;
    int64_t ms = sinceEpoch % msPerDay;
    if (ms < 0) {
        ms += msPerDay;
    }
    // ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds of the time of day.
    return static_cast<uint64_t>(ms);
}

QFont VrinFont(int pixelHeight) {
    // Fontconfig answers every family with some face, so a missing first choice would never
    // fall through to the next one: pick the first face that is really installed.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate :
             {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
              QStringLiteral("IPA Pゴシック")}) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        return QString();
    }();
    QFont font;
    if (!face.isEmpty()) {
        font.setFamily(face);
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent), surface_(VrinFont()) {
    Form1 = this;
    buildLayout();
    vrin::RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() {
    // The controls go first: they refer to the settings, which are destroyed with this object.
    delete Panel6;
    Panel6 = nullptr;
    surface_.setDevice(nullptr);
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::buildLayout() {
    setWindowTitle(QStringLiteral("Vrin"));
    setFont(VrinFont());
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    requestedOuter_ = QSize(LayoutWidth, LayoutHeight);
    resize(LayoutWidth, LayoutHeight);

    Panel6 = new BevelPanel(this, BevelPanel::Bevel::Lowered, BevelPanel::Bevel::Raised);

    auto button = [this](const QString& caption, int left, int top, int width) {
        auto* b = new QPushButton(caption, Panel6);
        b->setGeometry(left, top, width, 25);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(false);
        return b;
    };
    // A spin entry is named by its caption, for screen readers, and explained by its tooltip.
    auto row = [this](int top, vrin::SpinSetting& setting, vrin::SpinEntry*& entry,
                      BevelPanel*& caption, const QString& tip) {
        auto* panel = new BevelPanel(Panel6, BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);
        panel->setGeometry(8, top, 92, 29);
        entry = new vrin::SpinEntry(setting, panel);
        entry->setGeometry(48, 4, 41, 21);
        const QString name = QString::fromStdString(setting.Caption());
        caption = new BevelPanel(panel, BevelPanel::Bevel::Lowered, BevelPanel::Bevel::None, name);
        caption->setGeometry(4, 4, 37, 21);
        for (QWidget* w : {static_cast<QWidget*>(entry), static_cast<QWidget*>(entry->edit())}) {
            w->setAccessibleName(name);
            w->setToolTip(tip);
        }
        return panel;
    };
    auto group = [this](vrin::ChoiceSetting& setting, const QString& tip) {
        auto* g = new vrin::RadioGroup(setting, Panel6);
        g->setAccessibleName(QString::fromStdString(setting.Caption()));
        g->setToolTip(tip);
        return g;
    };

    Button6 = button(QStringLiteral("End"), 60, 420, 41);
    Button1 = button(QStringLiteral("Test Draw"), 8, 364, 93);
    RadioGroup1 =
        group(settings_.BitmapSize,
              QStringLiteral("Width * height in pixels of the bitmap Save Bitmap writes"));
    RadioGroup1->setFont(VrinFont(13));
    RadioGroup1->setGeometry(8, 210, 93, 111);
    Button2 = button(QStringLiteral("Save Bitmap"), 8, 392, 93);
    RadioGroup2 = group(settings_.BgColor, QStringLiteral("Background colour of the flake"));
    RadioGroup2->setGeometry(8, 126, 93, 83);
    Panel1 = row(4, settings_.Turn, SpinEdit1, Panel2,
                 QStringLiteral("Turns every arm by this many degrees, 0 to 59"));
    Panel3 = row(34, settings_.Color, SpinEdit2, Panel4,
                 QStringLiteral("How far the tooth colours vary at random, 100 to 255"));
    Panel5 = row(64, settings_.Comb, SpinEdit3, Panel7,
                 QStringLiteral("Number of teeth on each arm, 60 to 200"));
    Panel8 = row(94, settings_.Core, SpinEdit4, Panel9,
                 QStringLiteral("Size of the flake's centre, 1 to Comb / 27"));
    Button4 = button(QStringLiteral("Print"), 8, 420, 49);
    RadioGroup3 = group(settings_.Information,
                        QStringLiteral("On writes the settings as text beside the flake"));
    RadioGroup3->setGeometry(8, 322, 93, 39);

    // Tab order: BG Color, BitMap Size, Test Draw, Save Bitmap, End, Turn, Color, Comb, Core,
    // Print, Information. A radio group is one stop, at its chosen item.
    std::vector<QWidget*> order;
    auto addGroup = [&order](vrin::RadioGroup* group) {
        for (auto* b : group->buttons()) {
            order.push_back(b);
        }
    };
    addGroup(RadioGroup2);
    addGroup(RadioGroup1);
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button6}) {
        order.push_back(w);
    }
    for (vrin::SpinEntry* e : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4}) {
        order.push_back(e->edit());
    }
    order.push_back(Button4);
    addGroup(RadioGroup3);
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }

    // Enter on a focused push button clicks it, as Space does.
    for (QPushButton* b : {Button6, Button1, Button2, Button4}) {
        b->installEventFilter(this);
    }

    bindButton(Button6, &TForm1::Button6Click);
    bindButton(Button1, &TForm1::Button1Click);
    bindButton(Button2, &TForm1::Button2Click);
    bindButton(Button4, &TForm1::Button4Click);

    Panel6->setGeometry(width() - PanelWidth, 0, PanelWidth, height());

    // The notice after a save: tooltip-like, over the panel, never over the drawing; it takes no
    // focus and lets clicks through to the controls under it.
    saveNotice_ = new QLabel(this);
    saveNotice_->setWordWrap(true);
    saveNotice_->setMargin(2);
    saveNotice_->setFrameShape(QFrame::Box);
    saveNotice_->setAutoFillBackground(true);
    saveNotice_->setBackgroundRole(QPalette::ToolTipBase);
    saveNotice_->setForegroundRole(QPalette::ToolTipText);
    saveNotice_->setFocusPolicy(Qt::NoFocus);
    saveNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    saveNotice_->hide();
    saveNoticeTimer_.setSingleShot(true);
    QObject::connect(&saveNoticeTimer_, &QTimer::timeout, saveNotice_, &QWidget::hide);
}

// The eleven Tab stops, in the Tab order, by the control that holds each.
QWidget* TForm1::tabStop(size_t index) const {
    const std::array<QWidget*, 11> holders = {RadioGroup2, RadioGroup1, Button1,    Button2,
                                              Button6,     SpinEdit1,   SpinEdit2,  SpinEdit3,
                                              SpinEdit4,   Button4,     RadioGroup3};
    QWidget* holder = holders.at(index);
    if (auto* g = dynamic_cast<vrin::RadioGroup*>(holder)) {
        // A radio group is one stop, at its chosen item (the first where none is chosen).
        const int32_t chosen = g->setting().ItemIndex();
        return g->buttons().at(chosen >= 0 ? static_cast<size_t>(chosen) : 0);
    }
    if (auto* e = dynamic_cast<vrin::SpinEntry*>(holder)) {
        return e->edit();
    }
    return holder;
}

// Tab and Shift+Tab go round the eleven stops, from whichever control has the focus.
bool TForm1::focusNextPrevChild(bool next) {
    constexpr int stops = 11;
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < stops && focus != nullptr; ++i) {
        const QWidget* stop = tabStop(static_cast<size_t>(i));
        const QWidget* holder = stop->parentWidget();
        if (stop == focus || (dynamic_cast<const vrin::RadioGroup*>(holder) != nullptr &&
                              holder->isAncestorOf(focus))) {
            current = i;
            break;
        }
    }
    for (int step = 1; step <= stops; ++step) {
        const int i = current < 0 ? (next ? step - 1 : stops - step)
                                  : ((current + (next ? step : -step)) % stops + stops) % stops;
        QWidget* stop = tabStop(static_cast<size_t>(i));
        if (stop->isEnabled() && stop->isVisibleTo(this)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (button != nullptr && enter &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key does not repeat the command.
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A click moves the focus to the button before its command runs, so an entry left by the click
// is corrected first; then the command runs under the general error display.
void TForm1::bindButton(QPushButton* button, void (TForm1::*handler)(QObject*)) {
    QObject::connect(button, &QPushButton::clicked, this, [this, button, handler] {
        if (!button->hasFocus()) {
            button->setFocus(Qt::MouseFocusReason);
        }
        vrin::RunHandler([this, button, handler] { (this->*handler)(button); });
        // A close asked for while a job was handed over comes now, after any error box.
        if (printing_ == 0 && closeWhenPrinted_) {
            closeWhenPrinted_ = false;
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        }
    });
}

void TForm1::FormCreate(QObject* Sender) {
    Drawn = 0;
    vrin::Randomize(TimeOfDaySeed(std::chrono::system_clock::now()));
    if (vrin::SettingsFileExists()) {
        Action1Execute(Sender);
    } else {
        Action2Execute(Sender);
        SpinEdit3Change(Sender);
    }
    setOuterSize(640, outerSize().height());
    setOuterSize(outerSize().width(), 480);
    Button1Click(Sender);
}

// Test Draw. The flake is drawn into an image of the client area; while the window is shown the
// image is kept and painted on every expose. A flake drawn while the window is hidden (the one of
// the start-up) is discarded: it is never seen, only its profile stays.
void TForm1::Button1Click(QObject*) {
    const int32_t W = clientWidth();
    const int32_t H = clientHeight();
    QImage image(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    if (image.isNull()) {
        throw vrin::OutOfResourcesError("no image for the window's drawing");
    }
    image.fill(palette().color(QPalette::Window));
    {
        // What was drawn before a failure stays on screen, as with a drawing on the window.
        struct Publish {
            TForm1& form;
            QImage& image;
            ~Publish() {
                form.surface_.setDevice(nullptr);
                if (form.isVisible()) {
                    form.kept_ = std::move(image);
                    form.update();
                }
            }
        } publish{*this, image};
        surface_.setDevice(&image);
        DrawFlake(surface_, W, H, 0);
    }
    Drawn = 1;
}

void TForm1::DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode) {
    vrin::DrawFlake(surface, W, H, mode, settings_, Profile);
}

void TForm1::Button2Click(QObject*) {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
    const std::string name = vrin::SaveFlakeBitmap(settings_, Profile);
    showSaveNotice(QString::fromStdString(name));
}

void TForm1::showSaveNotice(const QString& fileName) {
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    // A line may break anywhere in the folder, so that a long one wraps inside the panel.
    QString wrappable;
    for (const QChar c : folder) {
        wrappable += c;
        wrappable += QChar(0x200B);
    }
    saveNotice_->setText(QStringLiteral("Saved %1\nin %2").arg(fileName, wrappable));
    saveNotice_->setAccessibleName(QStringLiteral("Saved %1 in %2").arg(fileName, folder));
    placeSaveNotice();
    saveNotice_->show();
    saveNotice_->raise();
    QAccessibleEvent shown(saveNotice_, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
    saveNoticeTimer_.start(SaveNoticeMs);
}

// Across the panel, just above "Test Draw", over the radio groups at most.
void TForm1::placeSaveNotice() {
    if (saveNotice_ == nullptr || Panel6 == nullptr) {
        return;
    }
    constexpr int margin = 4;
    const int width = PanelWidth - 2 * margin;
    const int bottom = Panel6->y() + Button1->y() - 3;
    const int top = Panel6->y() + RadioGroup2->y();
    const int wanted = saveNotice_->heightForWidth(width);
    const int height = std::clamp(wanted > 0 ? wanted : saveNotice_->sizeHint().height(), 1,
                                  std::max(1, bottom - top));
    saveNotice_->setGeometry(Panel6->x() + margin, bottom - height, width, height);
}

void TForm1::Button4Click(QObject*) {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
    if (!vrin::ConfirmOk(this, QStringLiteral("Print OK"))) {
        return;
    }
    ++printing_;
    struct Printed {
        int& printing;
        ~Printed() { --printing; }
    } printed{printing_};
    vrin::PrintFlake(settings_, Profile);
}

void TForm1::SpinEdit1Change(QObject*) {
    settings_.SpinEdit1Change();
}

void TForm1::SpinEdit3Change(QObject*) {
    settings_.SpinEdit3Change();
}

void TForm1::Action1Execute(QObject*) {
    vrin::LoadSettingsFile(settings_, Memo1);
}

void TForm1::Action2Execute(QObject*) {
    vrin::SaveSettingsFile(settings_, Memo1);
}

void TForm1::Button6Click(QObject*) {
    close();
}

void TForm1::FormClose(QObject* Sender, TCloseAction&) {
    Action2Execute(Sender);
}

// Every close request (End, the close box, the window menu, the keyboard) comes here. When the
// settings cannot be stored the window stays open; the error box then offers to close anyway.
//
// While Print hands a job over, the settings are stored at once, and the window closes (storing
// them again) when the hand-over has ended and its outcome has been shown.
void TForm1::closeEvent(QCloseEvent* event) {
    TCloseAction action = TCloseAction::caHide;
    if (!closeWithoutSaving_) {
        try {
            FormClose(this, action);
        } catch (...) {
            if (vrin::ShowException(std::current_exception(), true) !=
                vrin::ErrorBoxChoice::CloseWithoutSaving) {
                event->ignore();
                return;
            }
            closeWithoutSaving_ = true;
        }
    }
    if (action == TCloseAction::caNone) {
        closeWithoutSaving_ = false;
        event->ignore();
        return;
    }
    if (printing_ > 0) {
        closeWhenPrinted_ = true;
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

QSize TForm1::frameExtra() const {
    return frameGeometry().size() - geometry().size();
}

QSize TForm1::outerSize() const {
    return frameGeometry().size();
}

void TForm1::setOuterSize(int width, int height) {
    requestedOuter_ = QSize(width, height);
    const QSize frame = frameExtra();
    resize(std::max(1, width - frame.width()), std::max(1, height - frame.height()));
}

// Centred on the virtual desktop, never left of or above its origin; placed before it shows.
void TForm1::placeOnDesktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect desktop = screen->virtualGeometry();
    const QSize outer = outerSize();
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

void TForm1::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        placeOnDesktop();
        frameFixPending_ = true;
    }
    QWidget::setVisible(visible);
}

// The frame is known only once the window is on screen; the first time it is, the outer size
// asked for so far is made good, so that the frame counts as part of it.
bool TForm1::event(QEvent* e) {
    const bool result = QWidget::event(e);
    if (frameFixPending_ &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
        const QSize frame = frameExtra();
        if (frame != QSize(0, 0) && requestedOuter_.isValid()) {
            frameFixPending_ = false;
            if (size() == requestedOuter_) {
                setOuterSize(requestedOuter_.width(), requestedOuter_.height());
            }
        }
    }
    return result;
}

void TForm1::paintEvent(QPaintEvent* event) {
    if (kept_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, kept_);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (Panel6 != nullptr) {
        Panel6->setGeometry(width() - PanelWidth, 0, PanelWidth, height());
        placeSaveNotice();
    }
}
