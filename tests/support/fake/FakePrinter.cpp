// SPDX-License-Identifier: MIT
#include "FakePrinter.h"

#include <utility>

namespace vrin::test {

// Acts as a printer held in memory: state_ governs the stages of a job and is given the fake's own
// work as callbacks. BeginDoc empties the surface, drawing through Canvas refills it, and EndDoc
// copies the recorded calls into jobs, a last step that a throw earlier in the hand-over skips.
void FakePrinter::SetOrientation(ui::Orientation value) {
    state_.SetUp([&] { orientation_ = value; });
}

void FakePrinter::BeginDoc() {
    state_.Begin(
        [this] {
            surface_.calls.clear();
            surface_.polylines.clear();
        },
        [] {});
}

void FakePrinter::EndDoc() {
    state_.End(
        [this] {
            if (duringHandOver) {
                // Emptied before the call, so the hook runs once and may itself set another for a
                // later job.
                const std::function<void()> during = std::move(duringHandOver);
                duringHandOver = nullptr;
                during();
            }
            if (state_.CancelRequested()) {
                throw PrinterError(PrinterError::Kind::JobRefused, "The print job was cancelled");
            }
            // A cancelled job throws first and leaves this failure set for a later hand-over.
            if (failNextHandOver) {
                const PrinterError::Kind kind = *failNextHandOver;
                failNextHandOver.reset();
                throw PrinterError(kind);
            }
            jobs.push_back({title_, orientation_, surface_.calls});
        },
        [] {});
}

void FakePrinter::Abort() {
    state_.Abort([] {}, [] {});
}

int32_t FakePrinter::PageWidth() const {
    if (state_.Current() == ui::PrintJobState::State::Idle) {
        return 0;
    }
    return orientation_ == ui::Orientation::Landscape ? PageLongSide : PageShortSide;
}

int32_t FakePrinter::PageHeight() const {
    if (state_.Current() == ui::PrintJobState::State::Idle) {
        return 0;
    }
    return orientation_ == ui::Orientation::Landscape ? PageShortSide : PageLongSide;
}

} // namespace vrin::test
