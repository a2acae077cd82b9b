// SPDX-License-Identifier: MIT
#include "flake/ClockSeed.h"

namespace vrin {

uint64_t TimeOfDaySeed(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch()).count();
    constexpr int64_t MsPerDay = 24LL * 60 * 60 * 1000;
    int64_t ms = sinceEpoch % MsPerDay;
    if (ms < 0) {
        ms += MsPerDay;
    }
    // ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds of the time of day.
    return static_cast<uint64_t>(ms);
}

} // namespace vrin
