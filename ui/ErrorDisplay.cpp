// SPDX-License-Identifier: MIT
#include "ui/ErrorDisplay.h"

namespace vrin::ui {

// Rethrowing lets the catch clauses sort the exception by type; `error` must not be null.
std::string ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure";
    }
}

std::string ErrorBoxText(const std::string& message) {
    if (message.empty()) {
        return message;
    }
    // Where char is signed, a UTF-8 byte would be negative and fail the test against 0x7F without
    // this cast. "Disk full" gains a full stop, while "Replace it?" stays as it is.
    const auto last = static_cast<unsigned char>(message.back());
    const bool asciiLetterOrDigit = (last >= '0' && last <= '9') || (last >= 'A' && last <= 'Z') ||
                                    (last >= 'a' && last <= 'z');
    // Messages are UTF-8: a last byte above 0x7F ends a character outside ASCII.
    if (asciiLetterOrDigit || last > 0x7F) {
        return message + '.';
    }
    return message;
}

ErrorBoxChoice ShowException(Toolkit& toolkit, const std::exception_ptr& error,
                             bool offerCloseWithoutSaving) {
    return toolkit.ShowErrorBox(ErrorBoxText(ExceptionMessage(error)), offerCloseWithoutSaving);
}

bool RunHandler(Toolkit& toolkit, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        // current_exception is only set inside the catch block. The box's choice is dropped, and
        // an exception thrown while showing it goes on to the caller.
        ShowException(toolkit, std::current_exception());
        return false;
    }
}

} // namespace vrin::ui
