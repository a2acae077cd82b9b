// SPDX-License-Identifier: MIT
#include "ui/SpinEntryPolicy.h"

namespace vrin::ui {

// Maps the Up and Down keys to steps, applies a step to a SpinSetting, and corrects a typed number
// before a menu command runs.
std::optional<StepDirection> KeyStep(EntryKey key, bool modifierHeld) {
    if (modifierHeld) {
        return std::nullopt;
    }
    switch (key) {
    case EntryKey::Up:
        return StepDirection::Up;
    case EntryKey::Down:
        return StepDirection::Down;
    case EntryKey::Other:
        break;
    }
    return std::nullopt;
}

void Step(SpinSetting& setting, StepDirection direction) {
    if (direction == StepDirection::Up) {
        setting.UpClick();
    } else {
        setting.DownClick();
    }
}

void RunMenuCommand(SpinSetting* typingIn, const std::function<void()>& command) {
    // Must precede the command, which would otherwise meet the number uncorrected. A null entry
    // skips only the correction.
    if (typingIn != nullptr) {
        typingIn->CorrectOnLeave();
    }
    command();
}

} // namespace vrin::ui
