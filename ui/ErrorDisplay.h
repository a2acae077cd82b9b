// SPDX-License-Identifier: MIT
// The general error display: every exception that leaves an event handler or the start-up is
// shown in the one modal error box, and the program goes on taking events.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "ui/Toolkit.h"

namespace vrin::ui {

// The message of an exception as the user reads it; "Unknown failure" for one that is no
// std::exception.
std::string ExceptionMessage(const std::exception_ptr& error);

// The box text for a message: a full stop is appended where the message ends in an ASCII letter,
// a digit or a character outside ASCII.
std::string ErrorBoxText(const std::string& message);

// Shows the error box for an exception caught by the caller.
ErrorBoxChoice ShowException(Toolkit& toolkit, const std::exception_ptr& error,
                             bool offerCloseWithoutSaving = false);

// Runs one event handler; an exception that leaves it is shown in the error box. True when the
// handler ran to its end.
bool RunHandler(Toolkit& toolkit, const std::function<void()>& handler);

} // namespace vrin::ui
