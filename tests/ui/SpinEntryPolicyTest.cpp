// SPDX-License-Identifier: MIT
// The spin entry's focus, key and menu rules, and its arrow buttons' repeat on a test's timer.
#include "ui/SpinEntryPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ArrowRepeat.h"

namespace vrin {
namespace {

using ui::FocusGoesTo;
using ui::StepDirection;

// Feeds the entry's decisions with plain values and checks the answers, so no window or control is
// created here. The first groups call single functions on flags, keys and selection ends; the
// stepping and menu tests go through a real SpinSetting and read the outcome from its text. The
// repeat tests play a script of letters into ArrowRepeat, with ScriptTimer standing in for the
// clock. Timer requests and steps go into one log, so a single string comparison checks their
// order too.
TEST(SpinEntryFocus, SelectsAllButWhereALeftClickInsideBringsTheFocus) {
    struct Row {
        bool leftButtonDown;
        bool pointerInside;
        bool selectsAll;
    };
    // Only both flags together leave the selection alone. A button held down with the pointer
    // outside, as in the second row, still selects all.
    for (const Row& row : {Row{true, true, false}, Row{true, false, true}, Row{false, true, true},
                           Row{false, false, true}}) {
        EXPECT_EQ(ui::SelectsAllOnFocus(row.leftButtonDown, row.pointerInside), row.selectsAll)
            << row.leftButtonDown << row.pointerInside;
    }
}

TEST(SpinEntryFocus, OnlyAMoveToAnotherControlOfTheWindowCorrects) {
    EXPECT_TRUE(ui::CorrectsOnLeaving(FocusGoesTo::AnotherControl));
    EXPECT_FALSE(ui::CorrectsOnLeaving(FocusGoesTo::ThisEntry));
    EXPECT_FALSE(ui::CorrectsOnLeaving(FocusGoesTo::Elsewhere));
}

TEST(SpinEntryText, AWholeSelectionStaysWholeWithTheFocus) {
    struct Row {
        const char* name;
        bool hasFocus;
        size_t start;
        size_t end;
        size_t length;
        bool keeps;
    };
    // Whole means start 0, end equal to length, and the focus present. Empty text passes as 0, 0,
    // 0, while a caret after three characters (3, 3, 3) fails because its start is not 0.
    for (const Row& row :
         {Row{"all_selected", true, 0, 3, 3, true},
          Row{"empty_text_with_the_focus", true, 0, 0, 0, true},
          Row{"caret_at_the_end", true, 3, 3, 3, false}, Row{"part_selected", true, 0, 2, 3, false},
          Row{"all_selected_without_the_focus", false, 0, 3, 3, false}}) {
        EXPECT_EQ(ui::KeepsWholeSelection(row.hasFocus, row.start, row.end, row.length), row.keeps)
            << row.name;
    }
}

TEST(SpinEntryKeys, UpAndDownWithoutModifiersStep) {
    EXPECT_EQ(ui::KeyStep(ui::EntryKey::Up, false), StepDirection::Up);
    EXPECT_EQ(ui::KeyStep(ui::EntryKey::Down, false), StepDirection::Down);
    EXPECT_EQ(ui::KeyStep(ui::EntryKey::Up, true), std::nullopt);
    EXPECT_EQ(ui::KeyStep(ui::EntryKey::Down, true), std::nullopt);
    EXPECT_EQ(ui::KeyStep(ui::EntryKey::Other, false), std::nullopt);
}

TEST(SpinEntryKeys, AStepMovesTheSettingByItsIncrementWithinItsBounds) {
    SpinSetting setting("Color", 100, 255, 5, 250);
    // 250 + 5 lands exactly on 255. The next step up would give 260 and stays at 255, and the step
    // down then gives 250, so nothing beyond the bound was remembered.
    ui::Step(setting, StepDirection::Up);
    EXPECT_EQ(setting.Text(), "255");
    ui::Step(setting, StepDirection::Up);
    EXPECT_EQ(setting.Text(), "255");
    ui::Step(setting, StepDirection::Down);
    EXPECT_EQ(setting.Text(), "250");
}

// The command sees the corrected number: the typing ends before it runs.
TEST(SpinEntryMenu, ACommandEndsTheTypingFirst) {
    SpinSetting setting("Color", 100, 255, 5, 150);
    // SetText keeps the number as typed; it is RunMenuCommand that brings 300 down to 255 before
    // the command reads it.
    setting.SetText("300");
    std::string seen;
    ui::RunMenuCommand(&setting, [&] { seen = setting.Text(); });
    EXPECT_EQ(seen, "255");

    setting.SetText("30");
    ui::RunMenuCommand(nullptr, [&] { seen = setting.Text(); });
    EXPECT_EQ(seen, "30") << "with no entry typed in, nothing is corrected";
}

// A test's timer: what the repeat asked of it, and a wake-up fired on demand.
class ScriptTimer : public ui::RepeatTimer {
  public:
    void Start(int32_t milliseconds) override {
        // Each entry ends in a space, so the expected strings end in one as well.
        log += "start" + std::to_string(milliseconds) + " ";
        pending = true;
    }
    void Stop() override {
        log += "stop ";
        pending = false;
    }
    std::string log;
    bool pending = false;
};

struct RepeatRow {
    const char* name;
    // p press, f the pending wake-up comes (nothing where none is pending), o / x the pointer
    // moves over / off the button, R / r the button comes up over it / elsewhere.
    const char* script;
    // What the timer was asked and each step ("STEP").
    const char* expected;
};

class ArrowRepeatTest : public ::testing::TestWithParam<RepeatRow> {};

TEST_P(ArrowRepeatTest, StepsOnTheReleaseAndOnTheTimersWakeUps) {
    ScriptTimer timer;
    // The step callback writes to the timer's own log, which fixes the order between them: a
    // wake-up asks for the next one before it steps, and a release stops the timer before it
    // steps.
    ui::ArrowRepeat repeat(timer, [&] { timer.log += "STEP "; });
    for (const char* c = GetParam().script; *c != '\0'; ++c) {
        switch (*c) {
        case 'p':
            repeat.Press();
            break;
        case 'f':
            if (timer.pending) {
                // Cleared before the call, because TimerFired may call Start again and set it;
                // clearing afterwards would lose the new wake-up.
                timer.pending = false;
                repeat.TimerFired();
            }
            break;
        case 'o':
        case 'x':
            repeat.Move(*c == 'o');
            break;
        case 'R':
        case 'r':
            repeat.Release(*c == 'R');
            break;
        default:
            FAIL() << "unknown step " << *c;
        }
    }
    EXPECT_EQ(timer.log, GetParam().expected);
    // Catches a wake-up still due once the button is no longer held, whatever the log says.
    EXPECT_FALSE(timer.pending && !repeat.Held()) << "a wake-up is left after the release";
}

// In pfxffofR the first wake-up asks for 100 and steps, the two with the pointer off the button
// only ask again, and the one after the return steps. The release over the button adds a step even
// after repeats, so pfffR gives four.
INSTANTIATE_TEST_SUITE_P(
    Presses, ArrowRepeatTest,
    ::testing::Values(RepeatRow{"a_click_steps_once_on_the_release", "pR", "start400 stop STEP "},
                      RepeatRow{"released_elsewhere_steps_nothing", "pxr", "start400 stop "},
                      RepeatRow{"held_steps_at_the_delay_then_every_interval", "pfffR",
                                "start400 start100 STEP start100 STEP start100 STEP stop STEP "},
                      RepeatRow{
                          "off_the_button_the_repeat_waits_without_stepping", "pfxffofR",
                          "start400 start100 STEP start100 start100 start100 STEP stop STEP "},
                      RepeatRow{"no_wake_up_after_the_release", "pRff", "start400 stop STEP "},
                      RepeatRow{"a_release_without_a_press_does_nothing", "Rrf", ""},
                      RepeatRow{"moves_without_a_press_do_nothing", "xopR", "start400 stop STEP "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin
