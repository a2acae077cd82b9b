// SPDX-License-Identifier: MIT
// The program's modal boxes on Windows. Both are task-modal (every window of the program takes no
// input while one is open) and centred on the screen.
#pragma once

#include <exception>
#include <string>

#include "ui/Toolkit.h"

namespace vrin {

// The program's name as the error box's caption shows it: the executable's file name without
// its folder and its extension ("vrin"), as the Linux build names itself.
std::wstring ProgramName();

// The error box: the error icon, `text`, OK; with `offerCloseWithoutSaving` a second button
// "Close without saving" (a task dialog of the common controls 6).
ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving = false);

// The confirmation box: caption "Confirm", the question icon, `message`, OK (the default) then
// Cancel. True only for OK; Cancel, Escape and the close box give false.
bool ConfirmOk(const std::string& message);

// The last catch for an exception that reaches a window procedure: the error box, and the
// program goes on. Never throws.
void ShowUncaught(const std::exception_ptr& error) noexcept;

} // namespace vrin
