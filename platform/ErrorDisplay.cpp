/*
 * Turns exceptions into a modal message box so that they do not unwind into Qt's event loop.
 * RunHandler and the application's notify both catch whatever is thrown and pass it to
 * ShowException, which extracts the text and opens the box through ShowErrorBox. Control then
 * returns to the caller, and the box's answer matters only to callers that offer closing without
 * saving.
 */
#include "ErrorDisplay.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vrin {

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to reach the exception's type; `error` must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

QString ErrorBoxText(const QString& message) {
    if (message.isEmpty()) {
        return message;
    }
    // back() needs a non-empty string, hence the early return above.
    const QChar last = message.back();
    const char16_t c = last.unicode();
    const bool asciiLetterOrDigit =
        (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    // A surrogate is the second half of a character outside the basic plane: not ASCII either.
    if (asciiLetterOrDigit || c > 0x7F) {
        return message + QLatin1Char('.');
    }
    return message;
}

ErrorBoxChoice ShowErrorBox(const QString& message, bool offerCloseWithoutSaving) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    ErrorBoxText(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the window's close button count as OK, so dismissing the box never chooses to
    // close without saving.
    box.setEscapeButton(QMessageBox::Ok);
    QPushButton* closeWithoutSaving = nullptr;
    if (offerCloseWithoutSaving) {
        closeWithoutSaving =
            box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
    }
    box.exec();
    if (closeWithoutSaving != nullptr && box.clickedButton() == closeWithoutSaving) {
        return ErrorBoxChoice::CloseWithoutSaving;
    }
    return ErrorBoxChoice::Ok;
}

ErrorBoxChoice ShowException(const std::exception_ptr& error, bool offerCloseWithoutSaving) {
    return ShowErrorBox(ExceptionMessage(error), offerCloseWithoutSaving);
}

bool RunHandler(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

VrinApplication::VrinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VrinApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Returning true reports the event as handled, although its handler was cut short.
        ShowException(std::current_exception());
        return true;
    }
}

} // namespace vrin
