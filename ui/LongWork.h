// SPDX-License-Identifier: MIT
// Work that takes longer than a moment (a large Save As, a Copy Image), run on a thread of its
// own while the window goes on taking events: the window shows what runs, how far it is and a
// Cancel button, its controls and its menu are greyed meanwhile (a click or a key on them is
// dropped, never kept for later), and it repaints as usual. The work learns of a Cancel at its next
// report.
//
// The work must not touch the window or anything the window's events change; it reaches the
// program's state only through what it was given before it started.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>

#include "ui/Form.h"

namespace vrin::ui {

// Thrown by WorkProgress::Report once the user has cancelled; RunLongWork takes it.
class WorkCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "Cancelled"; }
};

// What the work sees of its window: where it reports how far it is, and where it learns of a
// Cancel. Report and Cancelled may be called from any thread.
class WorkProgress {
  public:
    // `fraction` of the work done, 0 to 1. Throws WorkCancelled after a Cancel.
    void Report(double fraction);
    // Throws WorkCancelled after a Cancel, to be called before a step that cannot be undone.
    void CheckCancelled() const;
    bool Cancelled() const { return cancelled_.load(); }
    void Cancel() { cancelled_.store(true); }
    double Done() const { return done_.load(); }

  private:
    std::atomic<bool> cancelled_{false};
    std::atomic<double> done_{0.0};
};

// Runs `work` on a thread of its own while `form` takes events and shows `caption`, the progress
// and Cancel at the bottom of `area`. True when the work ran to its end; false when it was
// cancelled (it then made nothing that stays). What else the work throws is thrown again here, on
// the window's thread. `started`, where given, receives the progress before the work starts, so
// that the program can cancel it from elsewhere (a close of the window); it is valid until
// RunLongWork returns.
bool RunLongWork(Form& form, const std::string& caption, const Rect& area,
                 const std::function<void(WorkProgress& progress)>& work,
                 const std::function<void(WorkProgress& progress)>& started = nullptr);

} // namespace vrin::ui
