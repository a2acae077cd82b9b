// SPDX-License-Identifier: MIT
// The platform's confirmation box: caption "Confirm", a question icon, the message, and the buttons
// OK then Cancel from left to right on every desktop. OK is the default (Enter); Escape and the
// close box give Cancel. The box is modal and centred on the screen.
#pragma once

#include <QString>

class QWidget;

namespace vrin {

// True only when the user answers OK; Cancel, Escape and the close box give false.
bool ConfirmOk(QWidget* parent, const QString& message);

} // namespace vrin
