// SPDX-License-Identifier: MIT
// A window as the X server shows it.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace vrin::test {

// The screen's pixels under `widget` (its whole rectangle), as the X server shows them.
QImage GrabFromScreen(QWidget* widget);

// Shows the window and waits until the X server has it on screen and active.
bool ShowAndWait(QWidget* window);

// Where a test may leave pictures to look at: $VRIN_SCREENSHOT_DIR, or none.
QString ScreenshotPath(const QString& name);

} // namespace vrin::test
