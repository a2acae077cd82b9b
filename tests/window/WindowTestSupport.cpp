/*
 * Gives window tests a temporary working folder, automatic answers to modal boxes, and pixel
 * checks. A box that runs its own event loop blocks the test that opened it, so the watcher works
 * from a timer which that loop still serves, and it must exist before the box opens. For pixel
 * checks, a window is shown and awaited first, then grabbed, and the image is compared with a
 * colour.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace vrintest {

WorkFolder::WorkFolder() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) {
        qFatal("cannot make a temporary working folder");
    }
}

WorkFolder::~WorkFolder() {
    // This runs before dir_ is destroyed, so the process has left the folder when QTemporaryDir
    // removes it.
    QDir::setCurrent(previous_);
}

void WorkFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        qFatal("cannot write a test file");
    }
}

QByteArray WorkFolder::read(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return f.readAll();
}

ModalWatcher::ModalWatcher(QStringList answers, QWidget* watchedWindow)
    : answers_(std::move(answers)), watched_(watchedWindow) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalWatcher::~ModalWatcher() {
    timer_.stop();
}

void ModalWatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.mainWindowVisible = watched_ != nullptr && watched_->isVisible();
    for (QAbstractButton* b : box->buttons()) {
        seen.buttons << b->text().remove(QLatin1Char('&'));
    }
    QAbstractButton* choice = box->defaultButton();
    if (!answers_.isEmpty()) {
        // boxes_ does not hold this box yet, so its size is this box's index: with two answers,
        // the first box takes entry 0, the second entry 1, and the third, as 2 > 2 is false, the
        // last entry again. A text that matches no button leaves the default button chosen.
        const QString wanted = answers_.size() > static_cast<int>(boxes_.size())
                                   ? answers_.at(static_cast<int>(boxes_.size()))
                                   : answers_.back();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == wanted) {
                choice = b;
            }
        }
    }
    boxes_.push_back(seen);
    if (choice != nullptr) {
        choice->click();
    } else {
        box->reject();
    }
}

QImage grabFromScreen(QWidget* widget) {
    QCoreApplication::processEvents();
    QScreen* screen = widget->screen();
    // Offsets count from the screen's own corner: global x 2000 on a screen that starts at 1920
    // becomes 80.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool showAndWait(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    if (!QTest::qWaitForWindowActive(window)) {
        return false;
    }
    QTest::qWait(50); // let the first paint reach the server
    return true;
}

QString screenshotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("VRIN_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

int pixelsOtherThan(const QImage& image, const QRect& rect, QRgb color) {
    int n = 0;
    // Clipping keeps pixel() inside the image; without an overlap the loops do not run and the
    // count is 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace vrintest
