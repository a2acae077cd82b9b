// SPDX-License-Identifier: MIT
// The print job's states as sequences of calls, some made from inside a step that talks to the
// printing system (as a window's handler is, during a hand-over), and what each call did.
#include "ui/PrintJobState.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"

namespace vrin {
namespace {

using State = ui::PrintJobState::State;

// Runs a script of calls on one job state and writes what happened.
//   S B E A   SetUp, Begin, End, Abort. After S, B or E: '!' makes the platform's step fail, and
//             "[...]" runs a script inside that step.
//   ?         the step honours a cancel: it throws as a backend's does where it can still stop.
//   #         writes the state now: i idle, o open, h handing over.
// Each call is written as its letter, then {what it ran} (s set up, o open, h hand over, c close,
// x cancel), then =ok, =busy (PrintingInProgress), =cancelled (JobRefused "The print job was
// cancelled") or =fail (the platform step's own failure, passed through).
class Script {
  public:
    explicit Script(std::string text) : text_(std::move(text)) {}

    std::string Run() {
        Sequence();
        return log_ + "|" + StateLetter();
    }

  private:
    void Sequence() {
        while (at_ < text_.size() && text_[at_] != ']') {
            const char op = text_[at_++];
            switch (op) {
            case ' ':
                break;
            case '#':
                log_ += std::string("#") + StateLetter() + " ";
                break;
            case '?':
                log_ += "? ";
                if (state_.CancelRequested()) {
                    throw PrinterError(PrinterError::Kind::JobRefused, "cancelled here");
                }
                break;
            default:
                Call(op);
                break;
            }
        }
    }

    // The step of a call: its letter, and any failure and script that follow it in the text.
    void Step(char letter, bool fails, size_t nestedAt) {
        log_ += letter;
        if (nestedAt != std::string::npos) {
            // The script after the call goes on from where it was, even where the inner one threw.
            struct Resume {
                size_t& at;
                size_t resume;
                ~Resume() { at = resume; }
            } resume{at_, at_};
            at_ = nestedAt;
            log_ += " ";
            Sequence();
        }
        if (fails) {
            log_ += "!";
            throw PrinterError(PrinterError::Kind::InvalidPrinter, "the platform failed");
        }
    }

    void Call(char op) {
        bool fails = false;
        size_t nestedAt = std::string::npos;
        if (at_ < text_.size() && text_[at_] == '!') {
            fails = true;
            ++at_;
        }
        if (at_ < text_.size() && text_[at_] == '[') {
            nestedAt = ++at_;
            int depth = 1;
            while (depth > 0) {
                ASSERT_LT(at_, text_.size()) << "unclosed [ in " << text_;
                depth += text_[at_] == '[' ? 1 : text_[at_] == ']' ? -1 : 0;
                ++at_;
            }
        }
        log_ += std::string(1, op) + "{";
        const auto close = [this] { log_ += "c"; };
        try {
            switch (op) {
            case 'S':
                state_.SetUp([&] { Step('s', fails, nestedAt); });
                break;
            case 'B':
                state_.Begin([&] { Step('o', fails, nestedAt); }, close);
                break;
            case 'E':
                state_.End([&] { Step('h', fails, nestedAt); }, close);
                break;
            case 'A':
                state_.Abort(close, [this] { log_ += "x"; });
                break;
            default:
                ADD_FAILURE() << "unknown call " << op;
                return;
            }
            log_ += "}=ok ";
        } catch (const PrinterError& e) {
            log_ += "}=" + Outcome(e) + " ";
        }
    }

    static std::string Outcome(const PrinterError& e) {
        switch (e.GetKind()) {
        case PrinterError::Kind::PrintingInProgress:
            return "busy";
        case PrinterError::Kind::JobRefused:
            return std::string(e.what()).find("cancelled") != std::string::npos ? "cancelled"
                                                                                : "refused";
        case PrinterError::Kind::InvalidPrinter:
            return "fail";
        default:
            return "other";
        }
    }

    std::string StateLetter() const {
        const bool printing = state_.Printing();
        switch (state_.Current()) {
        case State::Idle:
            return printing ? "I?" : "i";
        case State::Open:
            return printing ? "o" : "O?";
        case State::HandingOver:
            return printing ? "h" : "H?";
        }
        return "?";
    }

    std::string text_;
    size_t at_ = 0;
    std::string log_;
    ui::PrintJobState state_;
};

struct ScriptRow {
    const char* name;
    const char* script;
    const char* expected;
};

class PrintJobStateTest : public ::testing::TestWithParam<ScriptRow> {};

TEST_P(PrintJobStateTest, EachCallDoesWhatItsStateAllows) {
    const ScriptRow& row = GetParam();
    EXPECT_EQ(Script(row.script).Run(), row.expected) << row.script;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PrintJobStateTest,
    ::testing::Values(
        // Idle.
        ScriptRow{"end_and_abort_with_no_job_do_nothing", "E A", "E{}=ok A{}=ok |i"},
        ScriptRow{"a_job_printed", "S B # E", "S{s}=ok B{o}=ok #o E{hc}=ok |i"},
        ScriptRow{"a_job_aborted", "B A B E", "B{o}=ok A{c}=ok B{o}=ok E{hc}=ok |i"},
        ScriptRow{"set_up_fails_and_stays_idle", "S! B", "S{s!}=fail B{o}=ok |o"},
        ScriptRow{"open_fails_closes_the_part_opened", "B! E", "B{o!c}=fail E{}=ok |i"},
        // Open.
        ScriptRow{"open_refuses_set_up_and_begin", "B S B", "B{o}=ok S{}=busy B{}=busy |o"},
        // Handing over: the hand-over itself.
        ScriptRow{"hand_over_fails_and_closes", "B E! B", "B{o}=ok E{h!c}=fail B{o}=ok |o"},
        ScriptRow{"every_talk_is_printing", "S[#] B[#] E[#]",
                  "S{s #h }=ok B{o #h }=ok E{h #h c}=ok |i"},
        // Handing over: calls from a handler that runs meanwhile.
        ScriptRow{"end_during_the_hand_over_is_refused_and_the_job_goes_on", "B E[E #] #",
                  "B{o}=ok E{h E{}=busy #h c}=ok #i |i"},
        ScriptRow{"begin_and_set_up_during_the_hand_over_are_refused", "B E[B S]",
                  "B{o}=ok E{h B{}=busy S{}=busy c}=ok |i"},
        ScriptRow{"abort_during_the_hand_over_asks_to_cancel", "B E[A #]",
                  "B{o}=ok E{h A{x}=ok #h c}=ok |i"},
        ScriptRow{"a_hand_over_that_can_still_stop_ends_the_job", "B E[A ?] B E",
                  "B{o}=ok E{h A{x}=ok ? c}=cancelled B{o}=ok E{hc}=ok |i"},
        ScriptRow{"the_cancel_is_for_that_hand_over_only", "B E[A] B E[?]",
                  "B{o}=ok E{h A{x}=ok c}=ok B{o}=ok E{h ? c}=ok |i"},
        ScriptRow{"abort_while_the_job_starts_cancels_it", "B[A] B E",
                  "B{o A{x}=ok c}=cancelled B{o}=ok E{hc}=ok |i"},
        ScriptRow{"end_and_begin_while_the_job_starts_are_refused", "B[E B] #",
                  "B{o E{}=busy B{}=busy }=ok #o |o"},
        ScriptRow{"abort_during_set_up_has_no_job_to_cancel", "S[A] B E",
                  "S{s A{x}=ok }=ok B{o}=ok E{hc}=ok |i"},
        ScriptRow{"begin_during_set_up_is_refused", "S[B E] #",
                  "S{s B{}=busy E{}=busy }=ok #i |i"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
