// The platform's confirmation box: a question icon, the message, OK then Cancel, OK the default.
#pragma once

#include <QString>

class QWidget;

namespace vrin {

// True only when the user answers OK; Cancel, Escape and the close box give false.
bool ConfirmOk(QWidget* parent, const QString& message);

} // namespace vrin
