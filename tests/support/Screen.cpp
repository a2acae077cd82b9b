// SPDX-License-Identifier: MIT
#include "Screen.h"

#include <QElapsedTimer>

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace vrin::test {

QImage GrabFromScreen(QWidget* widget) {
    QCoreApplication::processEvents();
    QScreen* screen = widget->screen();
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage GrabFromScreenWhen(QWidget* widget, const std::function<bool(const QImage&)>& shows,
                          int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QImage shown = GrabFromScreen(widget);
    while (!shows(shown) && clock.elapsed() < timeoutMs) {
        QTest::qWait(10);
        shown = GrabFromScreen(widget);
    }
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
