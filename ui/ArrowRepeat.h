// SPDX-License-Identifier: MIT
// An arrow button of the spin entry, held down: it steps on a release over the button and, while
// it is held down over the button, RepeatDelayMs after the press and every RepeatIntervalMs after
// that (ui/EntryRules.h). The time comes from a RepeatTimer that the backend gives (its own timer,
// or a test's), so the sequence is the same on every backend and can be run without a clock.
#pragma once

#include <cstdint>
#include <functional>

namespace vrin::ui {

// One pending wake-up at a time: Start replaces any earlier one; the backend calls
// ArrowRepeat::TimerFired when it comes.
class RepeatTimer {
  public:
    virtual ~RepeatTimer() = default;
    virtual void Start(int32_t milliseconds) = 0;
    virtual void Stop() = 0;
};

class ArrowRepeat {
  public:
    ArrowRepeat(RepeatTimer& timer, std::function<void()> step);

    // The left button went down over the arrow button.
    void Press();
    // The pointer moved while the button is held: `over` says whether it is over the button.
    void Move(bool over);
    void TimerFired();
    // The button came up (`over` the arrow button or not), or the press was taken away
    // (`over` false): steps once where it came up over the button.
    void Release(bool over);

    bool Held() const { return held_; }
    // Held down with the pointer over the button: drawn pushed in.
    bool Pushed() const { return held_ && over_; }

  private:
    RepeatTimer& timer_;
    std::function<void()> step_;
    bool held_ = false;
    bool over_ = false;
};

} // namespace vrin::ui
