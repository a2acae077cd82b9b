// SPDX-License-Identifier: MIT
#include "ui/PrintJobState.h"

#include "base/Errors.h"

namespace vrin::ui {

namespace {

using Kind = PrinterError::Kind;

// Leaves the hand-over on every path, in the state `after` names, forgetting any cancel.
class HandOver {
  public:
    HandOver(PrintJobState::State& state, bool& cancelRequested, PrintJobState::State after)
        : state_(state), cancelRequested_(cancelRequested), after_(after) {
        state_ = PrintJobState::State::HandingOver;
        cancelRequested_ = false;
    }
    ~HandOver() {
        state_ = after_;
        cancelRequested_ = false;
    }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    void EndIn(PrintJobState::State after) { after_ = after; }

  private:
    PrintJobState::State& state_;
    bool& cancelRequested_;
    PrintJobState::State after_;
};

// Runs `close` when it goes, unless told the job stays.
class CloseUnlessKept {
  public:
    explicit CloseUnlessKept(const std::function<void()>& close) : close_(close) {}
    ~CloseUnlessKept() {
        if (!kept_) {
            close_();
        }
    }
    CloseUnlessKept(const CloseUnlessKept&) = delete;
    CloseUnlessKept& operator=(const CloseUnlessKept&) = delete;

    void Keep() { kept_ = true; }

  private:
    const std::function<void()>& close_;
    bool kept_ = false;
};

} // namespace

void PrintJobState::SetUp(const std::function<void()>& work) {
    if (state_ != State::Idle) {
        throw PrinterError(Kind::PrintingInProgress);
    }
    const HandOver talking(state_, cancelRequested_, State::Idle);
    work();
}

void PrintJobState::Begin(const std::function<void()>& open, const std::function<void()>& close) {
    if (state_ != State::Idle) {
        throw PrinterError(Kind::PrintingInProgress);
    }
    // `close` runs before the state is idle again, so that no Print starts on a half-closed job.
    HandOver starting(state_, cancelRequested_, State::Idle);
    CloseUnlessKept closeOnFailure(close);
    open();
    if (cancelRequested_) {
        throw PrinterError(Kind::JobRefused, "The print job was cancelled");
    }
    closeOnFailure.Keep();
    starting.EndIn(State::Open);
}

void PrintJobState::End(const std::function<void()>& handOver, const std::function<void()>& close) {
    if (state_ == State::Idle) {
        return;
    }
    if (state_ == State::HandingOver) {
        throw PrinterError(Kind::PrintingInProgress);
    }
    const HandOver ending(state_, cancelRequested_, State::Idle);
    const CloseUnlessKept closeOnEveryPath(close);
    handOver();
}

void PrintJobState::Abort(const std::function<void()>& close, const std::function<void()>& cancel) {
    switch (state_) {
    case State::Idle:
        return;
    case State::Open: {
        // Idle even where closing throws: the job is given up either way.
        const HandOver closing(state_, cancelRequested_, State::Idle);
        close();
        return;
    }
    case State::HandingOver:
        cancelRequested_ = true;
        cancel();
        return;
    }
}

} // namespace vrin::ui
