// SPDX-License-Identifier: MIT
// The seven settings: their fields at construction, the clamping and text rules of a numeric
// setting, the Turn wrap rule, the Comb rule with Core's bound, the choices, and the order in
// which handlers and views hear of a change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "flake/FlakeSettings.h"

namespace vrin {
namespace {

// Exercises FlakeSettings with no window: each test builds fresh settings, drives them by
// assigning, typing, stepping or leaving, and compares the resulting texts, bounds and indexes.
// Assigning and stepping clamp to the bounds, while typed text is held as it stands until
// CorrectOnLeave. A new text runs the setting's handler, which may change that setting again
// (Turn) or another one (Comb sets Core), and then its observers. The tables feed parameterized
// tests, and the plain tests cover sequences in which an earlier step decides what a later one
// gives.
TEST(FlakeSettingsTest, ConstructionHoldsTheDefaultsWithoutRunningAnyRule) {
    FlakeSettings s;
    struct Spin {
        const SpinSetting& setting;
        const char* caption;
        int32_t min, max, increment;
        const char* text;
    };
    const Spin spins[] = {{s.Turn, "Turn", -1, 60, 1, "0"},
                          {s.Color, "Color", 100, 255, 5, "150"},
                          {s.Comb, "Comb", 60, 200, 10, "100"},
                          // Core's bound is 10 until the Comb rule first runs (it would give 3).
                          {s.Core, "Core", 1, 10, 1, "7"}};
    for (const Spin& spin : spins) {
        // Adds the caption to a failure message, since the expectations below are shared by the
        // four rows.
        SCOPED_TRACE(spin.caption);
        EXPECT_EQ(spin.setting.Caption(), spin.caption);
        EXPECT_EQ(spin.setting.MinValue(), spin.min);
        EXPECT_EQ(spin.setting.MaxValue(), spin.max);
        EXPECT_EQ(spin.setting.Increment(), spin.increment);
        EXPECT_EQ(spin.setting.Text(), spin.text);
    }
    EXPECT_EQ(s.BitmapSize.Caption(), "BitMap Size");
    EXPECT_EQ(s.BitmapSize.Items(),
              (std::vector<std::string>{"320*240", "640*480", "800*600", "1200*900", "1600*1200"}));
    // Index 1 is the second item, 640*480, as indexes count from 0.
    EXPECT_EQ(s.BitmapSize.ItemIndex(), 1);
    EXPECT_EQ(s.BgColor.Caption(), "BG Color");
    EXPECT_EQ(s.BgColor.Items(), (std::vector<std::string>{"White", "Sky Blue", "Blue", "Black"}));
    EXPECT_EQ(s.BgColor.ItemIndex(), 1);
    EXPECT_EQ(s.Information.Caption(), "Information");
    EXPECT_EQ(s.Information.Items(), (std::vector<std::string>{"On", "Off"}));
    EXPECT_EQ(s.Information.ItemIndex(), 0);
    EXPECT_EQ(s.Information.Columns(), 2);
}

// CheckValue's tests in their order, on a bare setting.
struct CheckCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char* name;
    int32_t min, max, v, expected;
};

class CheckValueTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckValueTest, ClampsInOrder) {
    const CheckCase& c = GetParam();
    // A setting with no handler attached, so the result depends on the bounds alone.
    SpinSetting setting("S", c.min, c.max, 1, 0);
    EXPECT_EQ(setting.CheckValue(c.v), c.expected);
}

// Equal bounds switch the limits off, so 500 passes through 1 and 1. With bounds 1 and 0, the
// value 0 is below the minimum and gives 1, while 5 passes that test, is above the maximum and
// gives 0.
const CheckCase Checks[] = {
    {"Inside", 100, 255, 153, 153},
    {"Below", 100, 255, 30, 100},
    {"Above", 100, 255, 300, 255},
    {"AtBounds", 100, 255, 255, 255},
    {"EqualBoundsSetNoLimit", 1, 1, 500, 500},
    {"EqualBoundsBelow", 1, 1, -5, -5},
    // Minimum above maximum: the test against the minimum comes first.
    {"InvertedBelowMin", 1, 0, 0, 1},
    {"InvertedAboveMax", 1, 0, 5, 0},
};

INSTANTIATE_TEST_SUITE_P(Bounds, CheckValueTest, ::testing::ValuesIn(Checks),
                         [](const auto& info) { return std::string(info.param.name); });

// One operation on Turn and the text that the wrap rule leaves.
struct TurnCase {
    const char* name;
    // Must lie in 0 to 59 and be written without leading zeros, or the check of the starting text
    // fails.
    const char* start; // Turn's text before, set through SetValue
    enum { Value, Text, Up, Down } how;
    int32_t value;    // for Value
    const char* text; // for Text
    const char* expected;
};

class TurnWrapTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnWrapTest, KeepsTurnInZeroTo59) {
    const TurnCase& c = GetParam();
    FlakeSettings s;
    s.Turn.SetValue(std::stoi(c.start));
    // Stops here if the start did not hold, since the result of the operation would then say
    // nothing about the wrap.
    ASSERT_EQ(s.Turn.Text(), c.start);
    switch (c.how) {
    case TurnCase::Value:
        s.Turn.SetValue(c.value);
        break;
    case TurnCase::Text:
        s.Turn.SetText(c.text);
        break;
    case TurnCase::Up:
        s.Turn.UpClick();
        break;
    case TurnCase::Down:
        s.Turn.DownClick();
        break;
    }
    EXPECT_EQ(s.Turn.Text(), c.expected);
}

// The bounds -1 and 60 lie one step outside 0 to 59, so a step can leave the range and be wrapped:
// 59 up gives 60, then 0. Assigned values are clamped first, so 75 becomes 60 and then 0. Typed 65
// is not clamped and still gives 0, not 5: the wrap is no remainder. Text that does not convert
// reads as the minimum, -1, and so ends as 59.
const TurnCase Turns[] = {
    {"UpFrom59", "59", TurnCase::Up, 0, "", "0"},
    {"DownFrom0", "0", TurnCase::Down, 0, "", "59"},
    {"UpFrom30", "30", TurnCase::Up, 0, "", "31"},
    {"Set60", "0", TurnCase::Value, 60, "", "0"},
    {"SetMinus1", "10", TurnCase::Value, -1, "", "59"},
    {"Set75ClampedTo60", "10", TurnCase::Value, 75, "", "0"},
    {"SetMinus20ClampedToMinus1", "10", TurnCase::Value, -20, "", "59"},
    {"Set1000", "10", TurnCase::Value, 1000, "", "0"},
    {"Set45", "10", TurnCase::Value, 45, "", "45"},
    {"TypedEmpty", "6", TurnCase::Text, 0, "", "59"},
    {"TypedMinus", "6", TurnCase::Text, 0, "-", "59"},
    {"TypedPlus", "6", TurnCase::Text, 0, "+", "59"},
    {"TypedDecimal", "6", TurnCase::Text, 0, "1.5", "59"},
    {"Typed65", "6", TurnCase::Text, 0, "65", "0"},
    {"Typed75", "6", TurnCase::Text, 0, "75", "0"},
    {"Typed12", "6", TurnCase::Text, 0, "12", "12"},
};

INSTANTIATE_TEST_SUITE_P(Operations, TurnWrapTest, ::testing::ValuesIn(Turns),
                         [](const auto& info) { return std::string(info.param.name); });

// The Comb rule, reached by assigning or typing Comb: Core and Core's bound afterwards.
struct CombCase {
    const char* name;
    bool typed; // SetText (no clamping) instead of SetValue
    const char* comb;
    const char* combText; // Comb's text afterwards
    // Comb divided by 27, rounded down: 107 gives 3 and 108 gives 4.
    int32_t coreMax;
    const char* core;
};

class CombRuleTest : public ::testing::TestWithParam<CombCase> {};

TEST_P(CombRuleTest, SetsCoreToItsNewMaximum) {
    const CombCase& c = GetParam();
    FlakeSettings s;
    if (c.typed) {
        s.Comb.SetText(c.comb);
    } else {
        // std::stoi throws on text such as "" or "-", so rows with such text must be typed ones.
        s.Comb.SetValue(std::stoi(c.comb));
    }
    EXPECT_EQ(s.Comb.Text(), c.combText);
    EXPECT_EQ(s.Core.MaxValue(), c.coreMax);
    // The rule moves the maximum alone, which is why a small typed Comb can bring the maximum down
    // to the minimum or below it.
    EXPECT_EQ(s.Core.MinValue(), 1);
    EXPECT_EQ(s.Core.Text(), c.core);
}

// The pairs 80/81, 107/108, 134/135, 161/162 and 188/189 sit on both sides of a multiple of 27,
// where the maximum goes up by one. Typed 5 gives a maximum of 0, but Core ends at 1, because a
// value below the minimum is raised before the maximum is looked at.
const CombCase Combs[] = {
    {"Comb60", false, "60", "60", 2, "2"},
    {"Comb80", false, "80", "80", 2, "2"},
    {"Comb81", false, "81", "81", 3, "3"},
    {"Comb107", false, "107", "107", 3, "3"},
    {"Comb108", false, "108", "108", 4, "4"},
    {"Comb134", false, "134", "134", 4, "4"},
    {"Comb135", false, "135", "135", 5, "5"},
    {"Comb150", false, "150", "150", 5, "5"},
    {"Comb161", false, "161", "161", 5, "5"},
    {"Comb162", false, "162", "162", 6, "6"},
    {"Comb188", false, "188", "188", 6, "6"},
    {"Comb189", false, "189", "189", 7, "7"},
    {"Comb200", false, "200", "200", 7, "7"},
    {"AssignedBelowRange", false, "5", "60", 2, "2"},
    {"AssignedAboveRange", false, "900", "200", 7, "7"},
    // Typed values are used unchanged until Comb is left.
    {"Typed5", true, "5", "5", 0, "1"},
    {"Typed30", true, "30", "30", 1, "1"},
    {"Typed300", true, "300", "300", 11, "11"},
    {"TypedEmptyReadsAs60", true, "", "", 2, "2"},
    {"TypedMinus", true, "-", "-", 2, "2"},
};

INSTANTIATE_TEST_SUITE_P(Combs, CombRuleTest, ::testing::ValuesIn(Combs),
                         [](const auto& info) { return std::string(info.param.name); });

// Plain tests of this name form a suite of their own, apart from Combs/CombRuleTest, and do not
// use the fixture class.
TEST(CombRuleTest, LeavingCombCorrectsItAndRunsTheRuleAgain) {
    FlakeSettings s;
    s.Comb.SetText("5");
    // The correction from 5 to 60 is itself a change of text, so the rule runs a second time and
    // Core's maximum goes from 0 to 2.
    s.Comb.CorrectOnLeave();
    EXPECT_EQ(s.Comb.Text(), "60");
    EXPECT_EQ(s.Core.MaxValue(), 2);
    EXPECT_EQ(s.Core.Text(), "2");

    s.Comb.SetText("300");
    s.Comb.CorrectOnLeave();
    EXPECT_EQ(s.Comb.Text(), "200");
    EXPECT_EQ(s.Core.MaxValue(), 7);
    EXPECT_EQ(s.Core.Text(), "7");
}

// 100 is already Comb's text, so nothing changes and the handler stays silent. Core keeps its
// starting bound of 10 instead of getting 100 / 27 = 3.
TEST(CombRuleTest, AssigningTheShownCombRunsNoRule) {
    FlakeSettings s;
    s.Comb.SetValue(100);
    EXPECT_EQ(s.Core.MaxValue(), 10);
    EXPECT_EQ(s.Core.Text(), "7");
}

TEST(CombRuleTest, CoresBoundIsTenBeforeTheRuleAndCombDiv27After) {
    FlakeSettings s;
    s.Core.SetValue(9);
    EXPECT_EQ(s.Core.Text(), "9");
    s.Core.SetValue(11);
    EXPECT_EQ(s.Core.Text(), "10");

    s.SpinEdit3Change(); // as the first start does, with Comb 100
    // The rule lowers the maximum to 3 and also moves Core from 10 to it; a later assignment of 1
    // is still free to go below.
    EXPECT_EQ(s.Core.MaxValue(), 3);
    EXPECT_EQ(s.Core.Text(), "3");
    s.Core.SetValue(9);
    EXPECT_EQ(s.Core.Text(), "3");
    s.Core.SetValue(1);
    EXPECT_EQ(s.Core.Text(), "1");
}

TEST(CombRuleTest, EqualBoundsLeaveCoreUnlimitedWhileCombHoldsThatText) {
    FlakeSettings s;
    s.Comb.SetText("30"); // Core's bounds are now 1 and 1
    // 30 / 27 = 1 makes both bounds 1, and CheckValue takes equal bounds as no limit, so 500 and
    // -5 are kept.
    s.Core.SetValue(500);
    EXPECT_EQ(s.Core.Text(), "500");
    s.Core.SetValue(-5);
    EXPECT_EQ(s.Core.Text(), "-5");

    s.Comb.SetText("5"); // bounds 1 and 0: the minimum is tested first
    s.Core.SetValue(-3);
    EXPECT_EQ(s.Core.Text(), "1");
    // 5 is not below the minimum 1 but is above the maximum 0, so Core gets 0, a value under its
    // own minimum.
    s.Core.SetValue(5);
    EXPECT_EQ(s.Core.Text(), "0");
}

// Typing, stepping and leaving a numeric setting (Color), counting the handler runs.
class ColorEntryTest : public ::testing::Test {
  protected:
    // Attached once s is built, so the count covers just the changes that a test makes itself.
    // Each test gets a new fixture and starts from 0.
    ColorEntryTest() {
        s.Color.OnChange = [this] { ++handlerRuns; };
    }
    FlakeSettings s;
    int handlerRuns = 0;
};

TEST_F(ColorEntryTest, TypedOutOfRangeValuesHoldUntilTheEntryIsLeft) {
    s.Color.SetText("300");
    EXPECT_EQ(s.Color.GetValue(), 300);
    s.Color.CorrectOnLeave();
    EXPECT_EQ(s.Color.Text(), "255");

    s.Color.SetText("30");
    EXPECT_EQ(s.Color.GetValue(), 30);
    s.Color.CorrectOnLeave();
    EXPECT_EQ(s.Color.Text(), "100");
    // Two typed texts and two corrections, each a change of text.
    EXPECT_EQ(handlerRuns, 4);
}

TEST_F(ColorEntryTest, TextThatDoesNotConvertReadsAsTheMinimumAndStays) {
    for (const char* text : {"", "-", "+", "1.5"}) {
        SCOPED_TRACE(text);
        s.Color.SetText(text);
        EXPECT_EQ(s.Color.GetValue(), 100);
        // Leaving corrects values out of range, not text that fails to convert, so the entry stays
        // as typed although it reads as 100.
        s.Color.CorrectOnLeave();
        EXPECT_EQ(s.Color.Text(), text);
    }
    s.Color.SetText("");
    // The step starts from the value read, the minimum 100, and adds the increment 5.
    s.Color.UpClick();
    EXPECT_EQ(s.Color.Text(), "105");
}

TEST_F(ColorEntryTest, StepsKeepOffGridValuesAndStopAtTheBoundsWithoutAHandler) {
    s.Color.SetValue(153);
    s.Color.UpClick();
    // 153 + 5: a step adds the increment and does not round to a multiple of it.
    EXPECT_EQ(s.Color.Text(), "158");

    s.Color.SetValue(255);
    // Taken here because the assignments and the step above have already run the handler.
    const int before = handlerRuns;
    s.Color.UpClick();
    EXPECT_EQ(s.Color.Text(), "255");
    s.Color.SetValue(255);
    s.Color.SetText("255");
    // The step to 260 is clamped back to 255, and the other two give the text already shown, so
    // none of the three is a change.
    EXPECT_EQ(handlerRuns, before);

    s.Color.SetValue(100);
    s.Color.DownClick();
    EXPECT_EQ(s.Color.Text(), "100");
}

TEST_F(ColorEntryTest, AnyOtherStringIsAChangeEvenWithTheSameValue) {
    // Changes are found by comparing texts, not values: "0150" differs from "150" though both read
    // as 150.
    s.Color.SetText("0150");
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(s.Color.GetValue(), 150);
}

TEST_F(ColorEntryTest, StepsSaturateAtTheEndsOfTheIntegerRange) {
    s.Color.SetText("2147483647");
    // The sum would pass the largest int32_t. It has to stop there and then be clamped to 255; a
    // sum that wrapped round to a negative number would end at 100.
    s.Color.UpClick();
    EXPECT_EQ(s.Color.Text(), "255");
    s.Color.SetText("-2147483648");
    s.Color.DownClick();
    EXPECT_EQ(s.Color.Text(), "100");
}

TEST(NotificationOrderTest, HandlersRunDepthFirstAndViewsHearAfterTheHandler) {
    FlakeSettings s;
    std::vector<std::string> heard;
    s.Turn.AddObserver([&] { heard.push_back("Turn=" + s.Turn.Text()); });
    s.Comb.AddObserver([&] { heard.push_back("Comb=" + s.Comb.Text()); });
    s.Core.AddObserver([&] { heard.push_back("Core=" + s.Core.Text()); });
    s.BgColor.AddObserver(
        [&] { heard.push_back("BgColor=" + std::to_string(s.BgColor.ItemIndex())); });

    // Core changes twice inside Comb's handler; Comb's views hear last.
    s.Comb.SetValue(150);
    // Core starts at 7, so both assignments in the rule are real changes: first to 1, then to the
    // new maximum, 150 / 27 = 5.
    EXPECT_EQ(heard, (std::vector<std::string>{"Core=1", "Core=5", "Comb=150"}));

    // The wrap runs inside the assignment of 60: no view ever sees 60.
    heard.clear();
    s.Turn.SetValue(60);
    // The inner assignment of 0 tells the views first. The outer one then tells them again, when
    // the text is already 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"Turn=0", "Turn=0"}));

    heard.clear();
    // Turn is at 0 and BgColor at 1 already, so neither call is a change.
    s.Turn.SetValue(0);
    s.BgColor.SetItemIndex(1);
    EXPECT_TRUE(heard.empty());
    s.BgColor.SetItemIndex(7);
    EXPECT_EQ(heard, (std::vector<std::string>{"BgColor=3"}));
}

TEST(ChoiceSettingTest, ClampsTheIndexAndNamesABadIndexInTheListError) {
    FlakeSettings s;
    s.BgColor.SetItemIndex(7);
    EXPECT_EQ(s.BgColor.ItemIndex(), 3);
    s.BgColor.SetItemIndex(-5);
    // Indexes below 0 end at -1, which means no item is chosen; too large ones end at the last
    // item.
    EXPECT_EQ(s.BgColor.ItemIndex(), -1);
    s.BgColor.SetItemIndex(0);
    EXPECT_EQ(s.BgColor.ItemText(0), "White");

    // -1 is accepted as an index here, and the failure comes only when the item's text is asked
    // for.
    s.BitmapSize.SetItemIndex(-1);
    try {
        s.BitmapSize.ItemText(s.BitmapSize.ItemIndex());
        FAIL() << "no list-index failure";
    } catch (const ListIndexError& e) {
        EXPECT_EQ(e.Index(), -1);
        EXPECT_NE(std::string(e.what()).find("-1"), std::string::npos) << e.what();
    }
    // Five items give the valid indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_THROW(s.BitmapSize.ItemText(5), ListIndexError);
    EXPECT_EQ(s.BitmapSize.ItemText(4), "1600*1200");
}

} // namespace
} // namespace vrin
