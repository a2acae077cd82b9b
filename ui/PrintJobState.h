// SPDX-License-Identifier: MIT
// The print job's states, the same for every printer: what BeginDoc, EndDoc, Abort, Printing and
// the printer choice may do in each, so that each backend only says how a job is opened, handed
// over and closed on its platform. The contract it keeps is written in ui/PrintDevice.h.
//
// While the printer talks to the printing system (choosing the printer, starting a job, handing
// it over) the window goes on taking events, so a handler may call the printer again from inside
// one of these steps: that nested call is what the hand-over state is for.
#pragma once

#include <functional>

namespace vrin::ui {

class PrintJobState {
  public:
    enum class State {
        Idle,        // no job; the printer may be chosen and set up
        Open,        // a job and its page are open and being drawn
        HandingOver, // talking to the printing system: the printer choice, a job's start or end
    };

    State Current() const { return state_; }
    // A job is open, or the printer is talking to the printing system.
    bool Printing() const { return state_ != State::Idle; }
    // Abort was called during the hand-over now going on.
    bool CancelRequested() const { return cancelRequested_; }

    // Runs `work`, which sets the printer up, in the hand-over state. Throws PrinterError
    // PrintingInProgress unless idle.
    void SetUp(const std::function<void()>& work);
    // BeginDoc: runs `open`, which opens the job, in the hand-over state, and leaves the job open.
    // Throws PrinterError PrintingInProgress unless idle. Where `open` throws, or Abort was called
    // meanwhile, runs `close` (which must undo a partly opened job) and ends idle; the cancel is
    // PrinterError JobRefused "The print job was cancelled".
    void Begin(const std::function<void()>& open, const std::function<void()>& close);
    // EndDoc: with a job open, runs `handOver` in the hand-over state, then `close` on every path,
    // and ends idle; what `handOver` throws goes to the caller. Does nothing when idle; throws
    // PrinterError PrintingInProgress during a hand-over, which goes on untouched.
    void End(const std::function<void()>& handOver, const std::function<void()>& close);
    // Abort: with a job open, runs `close` and ends idle. During a hand-over, records the cancel
    // and runs `cancel`, which passes it to the platform; the step going on ends the job where
    // the printing system still allows it. Does nothing when idle.
    void Abort(const std::function<void()>& close, const std::function<void()>& cancel);

  private:
    State state_ = State::Idle;
    bool cancelRequested_ = false;
};

} // namespace vrin::ui
