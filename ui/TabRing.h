// SPDX-License-Identifier: MIT
// The window's Tab ring: Tab moves the focus to the next stop in the order the form set, from the
// last round to the first, Shift+Tab the other way, passing over the stops that cannot take the
// focus now (hidden or disabled). Which control holds the focus and which can take it is the
// backend's to tell.
#pragma once

#include <cstdint>
#include <functional>

namespace vrin::ui {

// The stop that Tab (`forward`) or Shift+Tab moves the focus to among `count` stops, from stop
// `current` (-1 where the focus is on none of them: Tab then starts at the first, Shift+Tab at
// the last); -1 where no stop can take the focus.
int32_t NextTabStop(int32_t count, int32_t current, bool forward,
                    const std::function<bool(int32_t stop)>& canTakeFocus);

} // namespace vrin::ui
