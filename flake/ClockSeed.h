// SPDX-License-Identifier: MIT
// The seed the program's generator takes at start-up: the time of day on the clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace vrin {

// Milliseconds since midnight UTC of `now`.
uint64_t TimeOfDaySeed(std::chrono::system_clock::time_point now);

} // namespace vrin
