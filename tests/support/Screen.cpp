// SPDX-License-Identifier: MIT
#include "Screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace vrin::test {

// Gets a window onto the screen and reads its pixels back from there, so a test sees what was
// really displayed. A window has to be shown and exposed before a grab means anything, because the
// grab copies whatever lies at the widget's place. The repeated grab is built on the single one
// and hands each image to the caller's predicate.
QImage GrabFromScreen(QWidget* widget) {
    QCoreApplication::processEvents();
    QScreen* screen = widget->screen();
    // grabWindow counts from the corner of its own screen: a widget at global x 2000 on a screen
    // that starts at 1920 is grabbed from 80.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage GrabFromScreenWhen(QWidget* widget, const std::function<bool(const QImage&)>& shows,
                          int timeoutMs) {
    QImage shown;
    // Where it never shows, the last grab goes to the caller's checks, which report it.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            shown = GrabFromScreen(widget);
            return shows(shown);
        },
        timeoutMs));
    return shown;
}

bool ShowAndWait(QWidget* window) {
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

QString ScreenshotPath(const QString& name) {
    const QString dir = qEnvironmentVariable("VRIN_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

} // namespace vrin::test
