// SPDX-License-Identifier: MIT
// The error box on Qt: the error icon, the message, OK (and, where asked, "Close without saving"),
// the application title as caption. And the application object, whose event dispatch is the last
// catch for an exception that leaves an event handler: it shows the exception in the error box
// and goes on.
#pragma once

#include <QApplication>
#include <QString>

#include "ui/Toolkit.h"

namespace vrin {

// Shows the modal error box with `text` as it stands.
ui::ErrorBoxChoice ShowErrorBox(const QString& text, bool offerCloseWithoutSaving = false);

class VrinApplication : public QApplication {
  public:
    VrinApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vrin
