// SPDX-License-Identifier: MIT
// The controls the main window is made of, as the program sees them. A backend (Qt, Win32) makes
// them on a form and owns them; the program keeps plain references, valid as long as the form.
//
// Every control shows and edits the program's own state: a spin entry is bound to one
// SpinSetting and a radio group to one ChoiceSetting, and each shows every change of its setting
// at once, whoever made it. A button runs the program's command for it after the focus has moved
// to the button, so that a spin entry left by the click is corrected first.
#pragma once

#include <string>

#include "ui/Geometry.h"

namespace vrin::ui {

// The bevel of a panel's edge: one pixel, none, lowered or raised.
enum class Bevel { None, Lowered, Raised };

class Control {
  public:
    virtual ~Control() = default;

    // Relative to the parent control.
    virtual void SetBounds(const Rect& bounds) = 0;
    virtual Rect Bounds() const = 0;
    // One short line shown when the pointer rests on the control.
    virtual void SetHint(const std::string& text) = 0;
    // The name a screen reader speaks for the control.
    virtual void SetAccessibleName(const std::string& name) = 0;
};

// A plain rectangle in the window's colour with an outer and an inner bevel and an optional
// centred caption; it holds other controls and never takes the focus.
class Panel : public Control {};

class Button : public Control {};

// A one-line entry with two arrow buttons, bound to one numeric setting.
class SpinEntry : public Control {};

// A framed box with the setting's caption and one radio item per choice, bound to one choice.
class RadioGroup : public Control {};

} // namespace vrin::ui
