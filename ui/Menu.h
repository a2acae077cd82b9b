// SPDX-License-Identifier: MIT
// The drawing area's context menu as the program sees it: commands with a caption and a keyboard
// shortcut each. The backend opens the menu on a right click in the drawing area, on the Menu key
// and on Shift+F10, shows every item's shortcut beside its caption, and runs an item's command
// from its shortcut anywhere in the window. A shortcut never takes a key that a spin entry uses for
// its text, so Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A and the arrows keep their meaning in an entry.
#pragma once

#include <string>

namespace vrin::ui {

// One item of the menu. The form owns it; the program keeps a plain reference.
class MenuItem {
  public:
    virtual ~MenuItem() = default;
    // A disabled item is shown greyed, and neither it nor its shortcut runs its command.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

} // namespace vrin::ui
