// SPDX-License-Identifier: MIT
// What every backend's window does the same way with time and place: how long a notice stays,
// where the context menu opens when asked for from the keyboard, and where the window first
// stands on the desktop. The backend measures the desktop and the window's frame.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ui/Geometry.h"

namespace vrin::ui {

// A notice over the drawing area goes away by itself after 4 s.
constexpr int32_t NoticeMs = 4000;

// The context menu asked for from the keyboard (Shift+F10, the Menu key) opens at this point of
// the window's inside, counted from its top-left corner.
constexpr int32_t KeyboardMenuLeft = 16;
constexpr int32_t KeyboardMenuTop = 16;

// The window of `outer` size (its frame included) centred on `desktop`, never left of or above
// the desktop's origin.
constexpr Rect CentredOnDesktop(const Rect& desktop, const Size& outer) {
    return Rect{desktop.left + std::max(0, (desktop.width - outer.width) / 2),
                desktop.top + std::max(0, (desktop.height - outer.height) / 2), outer.width,
                outer.height};
}

} // namespace vrin::ui
