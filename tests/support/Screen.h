// SPDX-License-Identifier: MIT
// A window as the X server shows it.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace vrin::test {

// The screen's pixels under `widget` (its whole rectangle), as the X server shows them.
QImage GrabFromScreen(QWidget* widget);

// The screen under `widget` once `shows` holds for it, grabbed again and again while events are
// processed, for up to `timeoutMs`; the last grab where it never does, for the caller's checks to
// report. Painting reaches the X server some time after the program asks for it.
QImage GrabFromScreenWhen(QWidget* widget, const std::function<bool(const QImage&)>& shows,
                          int timeoutMs = 10000);

// Shows the window and waits until the X server has it on screen and active.
bool ShowAndWait(QWidget* window);

// Where a test may leave pictures to look at: $VRIN_SCREENSHOT_DIR, or none.
QString ScreenshotPath(const QString& name);

} // namespace vrin::test
