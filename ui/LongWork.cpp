// SPDX-License-Identifier: MIT
#include "ui/LongWork.h"

#include <thread>

namespace vrin::ui {

void WorkProgress::Report(double fraction) {
    done_.store(fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction));
    CheckCancelled();
}

void WorkProgress::CheckCancelled() const {
    if (cancelled_.load()) {
        throw WorkCancelled();
    }
}

bool RunLongWork(Form& form, const std::string& caption, const Rect& area,
                 const std::function<void(WorkProgress& progress)>& work,
                 const std::function<void(WorkProgress& progress)>& started) {
    WorkProgress progress;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    if (started) {
        started(progress);
    }
    form.ShowWork(caption, area, [&progress] { progress.Cancel(); });
    // The window's controls come back on every path, after the thread has ended.
    struct Shown {
        Form& form;
        ~Shown() { form.EndWork(); }
    } shown{form};
    struct Joined {
        WorkProgress& progress;
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) {
                progress.Cancel();
                thread.join();
            }
        }
    } worker{progress, std::thread([&] {
                 try {
                     work(progress);
                 } catch (...) {
                     failure = std::current_exception();
                 }
                 finished.store(true);
             })};
    if (!form.TakeEventsUntil([&] {
            form.SetWorkDone(progress.Done());
            return finished.load();
        })) {
        // The program is ending and the window takes no more events: the work stops at its
        // next report.
        progress.Cancel();
    }
    worker.thread.join();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const WorkCancelled&) {
            return false;
        }
    }
    return true;
}

} // namespace vrin::ui
