// SPDX-License-Identifier: MIT
// What every backend's spin entry does the same way with the focus, the keys and the menu: when
// its whole text is selected, when a move of the focus corrects the typed number, which keys step
// the setting, and that a menu command ends the typing first. The backend reads its own events
// into these terms and does what the answers say; the typing filter and the arrow buttons' repeat
// are in ui/EntryRules.h and ui/ArrowRepeat.h.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "flake/SpinSetting.h"

namespace vrin::ui {

enum class StepDirection { Up, Down };

// Where the focus went as it left the entry's text.
enum class FocusGoesTo {
    ThisEntry,      // back to the entry itself
    AnotherControl, // another control of the same window
    Elsewhere,      // a box, a popup, another program, or nowhere (the window closing)
};

// The whole text is selected as the focus arrives, but where a press of the left button inside
// the text brings it there: that click places the caret.
constexpr bool SelectsAllOnFocus(bool leftButtonDown, bool pointerInside) {
    return !(leftButtonDown && pointerInside);
}

// Only a move to another control of the same window corrects an out-of-range number: a box,
// another program or a popup taking the focus does not, nor does closing the window.
constexpr bool CorrectsOnLeaving(FocusGoesTo where) {
    return where == FocusGoesTo::AnotherControl;
}

// When the setting's text replaces the one shown, the whole new text is selected where the whole
// old one was and the entry holds the focus (a step keeps a selected number selected); otherwise
// the caret stays where the backend's text control puts it.
constexpr bool KeepsWholeSelection(bool hasFocus, size_t selectionStart, size_t selectionEnd,
                                   size_t shownLength) {
    return hasFocus && selectionStart == 0 && selectionEnd == shownLength;
}

// The Up and Down keys step the setting where no modifier (Shift, Ctrl, Alt) is held; any other
// key is the text control's.
enum class EntryKey { Up, Down, Other };
std::optional<StepDirection> KeyStep(EntryKey key, bool modifierHeld);

void Step(SpinSetting& setting, StepDirection direction);

// A command started from the context menu or its shortcut leaves the focus where it is: the entry
// that holds it (`typingIn`, null where none does) ends its typing first, as a click on a button
// would by taking the focus, so the command sees the corrected number.
void RunMenuCommand(SpinSetting* typingIn, const std::function<void()>& command);

} // namespace vrin::ui
