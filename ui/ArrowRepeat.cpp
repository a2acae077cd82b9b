// SPDX-License-Identifier: MIT
#include "ui/ArrowRepeat.h"

#include <utility>

#include "ui/EntryRules.h"

namespace vrin::ui {

ArrowRepeat::ArrowRepeat(RepeatTimer& timer, std::function<void()> step)
    : timer_(timer), step_(std::move(step)) {}

void ArrowRepeat::Press() {
    held_ = true;
    over_ = true;
    timer_.Start(RepeatDelayMs);
}

void ArrowRepeat::Move(bool over) {
    if (held_) {
        over_ = over;
    }
}

void ArrowRepeat::TimerFired() {
    if (!held_) {
        return;
    }
    // The next wake-up is asked for first: a step that takes long does not stretch the interval.
    timer_.Start(RepeatIntervalMs);
    if (over_) {
        step_();
    }
}

void ArrowRepeat::Release(bool over) {
    if (!held_) {
        return;
    }
    held_ = false;
    over_ = false;
    timer_.Stop();
    if (over) {
        step_();
    }
}

} // namespace vrin::ui
