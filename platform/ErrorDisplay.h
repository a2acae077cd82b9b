// The general error display: every exception that leaves an event handler or the start-up ends
// up here and is shown in one modal box (the error icon, one OK button, the application title as
// caption). The program then goes on taking events.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace vrin {

// The message of an exception as the user reads it (UTF-8 for std::exception texts).
QString ExceptionMessage(const std::exception_ptr& error);

// The box text for a message: a full stop is appended where the message ends in an ASCII letter,
// a digit or a double-byte (non-ASCII) character.
QString ErrorBoxText(const QString& message);

// What the user chose in the error box.
enum class ErrorBoxChoice { Ok, CloseWithoutSaving };

// Shows the modal error box for `message`. With `offerCloseWithoutSaving` the box has a second
// button, "Close without saving", the way out when the settings cannot be stored at close.
ErrorBoxChoice ShowErrorBox(const QString& message, bool offerCloseWithoutSaving = false);

// Shows the error box for an exception caught by the caller.
ErrorBoxChoice ShowException(const std::exception_ptr& error, bool offerCloseWithoutSaving = false);

// Runs one event handler; an exception that leaves it is shown in the error box. True when the
// handler ran to its end.
bool RunHandler(const std::function<void()>& handler);

// The application object. Its event dispatch is the last catch for an exception that leaves an
// event handler not started through RunHandler.
class VrinApplication : public QApplication {
  public:
    VrinApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vrin
