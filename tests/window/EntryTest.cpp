// SPDX-License-Identifier: MIT
// The spin entries in the real window: the typing filter and the rules it triggers, the Up and
// Down keys, selection on entering, the arrow buttons with their repeat, correction on leaving.
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <memory>
#include <vector>

#include "Files.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"

using namespace vrin::test;

namespace {

// Numbers are 1-based: 1 Turn, 2 Color, 3 Comb, 4 Core, so 3 reads entries[2], the Comb entry.
// Nothing checks the range, so a data row must keep to 1..4.
vrin::SpinEntry* entry(TestForm& form, int number) {
    const WindowControls& c = form.controls();
    vrin::SpinEntry* entries[] = {c.turn, c.color, c.comb, c.core};
    return entries[number - 1];
}

// Reads the setting behind the entry, not the edit field, so that typing() can compare the two and
// notice when they drift apart.
QString text(vrin::SpinEntry* e) {
    return QString::fromStdString(e->setting().Text());
}

// A test's timer for an arrow button's repeat: the wake-ups asked for; the test fires them.
class StepTimer : public vrin::ui::RepeatTimer {
  public:
    // Nothing fires by itself here: the call only notes the delay and marks a wake-up as due. The
    // test plays the clock by calling RepeatTimerFired on the button.
    void Start(int32_t milliseconds) override {
        asked.push_back(milliseconds);
        pending = true;
    }
    // Keeps the list of delays, so the whole sequence can still be compared after a stop.
    void Stop() override { pending = false; }

    std::vector<int32_t> asked;
    bool pending = false;
};

} // namespace

class EntryTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void selectionOnEntering_data();
    void selectionOnEntering();
    void arrowButtonClick_data();
    void arrowButtonClick();
    void arrowButtonRepeat();
    void arrowButtonRepeatsOnItsTimer();
    void correctionOnLeaving_data();
    void correctionOnLeaving();

  private:
    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<TestForm> form_;
};

// Each case starts from the defaults file: Turn 0, Color 150, Comb 100, Core 7 of at most 10.
void EntryTest::init() {
    // Order matters: the folder, then the settings file, then the form that starts from that file.
    folder_ = std::make_unique<WorkingFolder>();
    WriteBytes("VrinF.ini", DefaultSettingsBytes);
    form_ = std::make_unique<TestForm>();
    QVERIFY(ShowAndWait(&form_->window()));
    // Parks the focus outside the entries. Each case then enters an entry by a real change of
    // focus; setting the focus on a widget that already has it sends no focus event.
    form_->controls().testDraw->setFocus(Qt::OtherFocusReason);
}

void EntryTest::cleanup() {
    // The reverse of init: the form goes while its working folder still exists.
    form_.reset();
    folder_.reset();
}

void EntryTest::typing_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("core");
    QTest::addColumn<int>("alerts");

    auto keys = [](const QString& s) {
        QTestEventList list;
        list.addKeyClicks(s);
        return list;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTestEventList list;
        list.addKeyClick(k, m);
        return list;
    };
    // End drops the selection made on entering, so Backspace deletes just the one character "0"
    // and leaves the entry empty.
    QTestEventList backspaceTurn;
    backspaceTurn.addKeyClick(Qt::Key_End);
    backspaceTurn.addKeyClick(Qt::Key_Backspace);
    // End puts the cursor behind "150"; without it the separator would replace the selected text
    // instead of being appended.
    QTestEventList separator;
    separator.addKeyClick(Qt::Key_End);
    separator.addKeyClicks(QLocale().decimalPoint());
    // The 5 replaces "100" and Backspace then empties the entry, so Core is checked after two
    // changes of Comb.
    QTestEventList comb5Back;
    comb5Back.addKeyClicks("5");
    comb5Back.addKeyClick(Qt::Key_Backspace);

    // The entry's text is selected on entering, so the first character replaces it.
    QTest::newRow("digits replace the text") << 2 << keys("200") << "200"
                                             << "7" << 0;
    QTest::newRow("Backspace empties Turn: 59 at once") << 1 << backspaceTurn << "59"
                                                        << "7" << 0;
    QTest::newRow("minus over Turn gives 59") << 1 << keys("-") << "59"
                                              << "7" << 0;
    // Turn is put right during typing: 6 is within 0..59 and stays, and the 5 makes it 65, which
    // becomes 0 at once. Color, in the next row, keeps an out-of-range 300 until the entry is
    // left.
    QTest::newRow("6 then 5 in Turn: 65 wraps to 0") << 1 << keys("65") << "0"
                                                     << "7" << 0;
    QTest::newRow("Color 300 stays while typing") << 2 << keys("300") << "300"
                                                  << "7" << 0;
    QTest::newRow("plus sign accepted") << 2 << keys("+7") << "+7"
                                        << "7" << 0;
    // The expected text is built from the same QLocale as the key, so the row holds whether the
    // separator is a point or a comma.
    QTest::newRow("locale separator accepted")
        << 2 << separator << "150" + QLocale().decimalPoint() << "7" << 0;
    QTest::newRow("letter refused") << 2 << keys("a") << "150"
                                    << "7" << 1;
    QTest::newRow("blank refused") << 2 << keys(" ") << "150"
                                   << "7" << 1;
    // The refused x costs one alert and leaves text and cursor alone, so the 2 lands right behind
    // the 1.
    QTest::newRow("digit, letter, digit") << 2 << keys("1x2") << "12"
                                          << "7" << 1;
    QTest::newRow("Enter refused") << 2 << key(Qt::Key_Return) << "150"
                                   << "7" << 1;
    // The clipboard text is set by typing(). Its letters and blank would each be refused as keys,
    // yet the paste replaces the selected text without an alert.
    QTest::newRow("paste is not filtered") << 2 << key(Qt::Key_V, Qt::ControlModifier) << "x9 y"
                                           << "7" << 0;
    QTest::newRow("Up key steps Color") << 2 << key(Qt::Key_Up) << "155"
                                        << "7" << 0;
    QTest::newRow("Down key at Turn 0 wraps to 59") << 1 << key(Qt::Key_Down) << "59"
                                                    << "7" << 0;
    // 5 div 27 is 0, but Core reads 1, not 0.
    QTest::newRow("Comb 5: Core unlimited below, reads 1") << 3 << keys("5") << "5"
                                                           << "1" << 0;
    // With nothing to read in Comb the rule takes 60, and 60 div 27 gives Core 2.
    QTest::newRow("Comb emptied: rule runs with 60") << 3 << comb5Back << ""
                                                     << "2" << 0;
    // 300 div 27 is 11, above the 7 that Core started with: the rule can raise Core as well as
    // lower it.
    QTest::newRow("Comb 300: Core 11 until left") << 3 << keys("300") << "300"
                                                  << "11" << 0;
}

void EntryTest::typing() {
    QFETCH(int, entry);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);
    QFETCH(QString, core);
    QFETCH(int, alerts);

    QGuiApplication::clipboard()->setText("x9 y");
    int alerted = 0;
    // Refusals are counted in place of the usual alert while this object lives, so it must exist
    // before the events are played.
    vrin::ScopedEntryAlert alert([&alerted] { ++alerted; });
    // The fetched number named entry hides the helper function, hence the leading "::".
    vrin::SpinEntry* e = ::entry(*form_, entry);
    e->edit()->setFocus(Qt::TabFocusReason);
    events.simulate(e->edit());

    QCOMPARE(text(e), expected);
    QCOMPARE(e->edit()->text(), expected); // the entry shows what the setting holds
    // Checked for every row: those for Turn and Color show that Core stays at 7 when Comb is not
    // touched.
    QCOMPARE(text(form_->controls().core), core);
    QCOMPARE(alerted, alerts);
}

void EntryTest::selectionOnEntering_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("allSelected");
    QTest::newRow("Tab") << "tab" << true;
    QTest::newRow("arrow button press") << "arrow" << true;
    QTest::newRow("left click inside") << "click" << false;
}

void EntryTest::selectionOnEntering() {
    QFETCH(QString, how);
    QFETCH(bool, allSelected);

    vrin::SpinEntry* color = form_->controls().color;
    if (how == "tab") {
        // Turn gets the focus first, because the Tab key must be pressed in the entry before Color
        // to arrive there.
        form_->controls().turn->edit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form_->controls().turn->edit(), Qt::Key_Tab);
    } else if (how == "arrow") {
        // The button stays down during the checks; releasing it here would step the value before
        // they run.
        QTest::mousePress(color->upButton(), Qt::LeftButton);
    } else {
        QTest::mouseClick(color->edit(), Qt::LeftButton, {}, QPoint(4, 8));
    }
    QVERIFY(color->edit()->hasFocus());
    // After a plain click the selection is empty while the text is "150", so the comparison gives
    // false, as that row expects.
    QCOMPARE(color->edit()->selectedText() == color->edit()->text(), allSelected);
    if (how == "arrow") {
        QTest::mouseRelease(color->upButton(), Qt::LeftButton);
    }
}

void EntryTest::arrowButtonClick_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("releaseOver");
    QTest::addColumn<QString>("expected");
    QTest::newRow("up, released over the button") << true << true << "155";
    QTest::newRow("down, released over the button") << false << true << "145";
    QTest::newRow("up, released elsewhere") << true << false << "150";
}

// A press moves the focus into the entry and steps nothing; a release over the button steps once.
void EntryTest::arrowButtonClick() {
    QFETCH(bool, up);
    QFETCH(bool, releaseOver);
    QFETCH(QString, expected);

    vrin::SpinEntry* color = form_->controls().color;
    QWidget* button = up ? static_cast<QWidget*>(color->upButton()) : color->downButton();
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(color->edit()->hasFocus());
    QCOMPARE(text(color), QString("150"));
    if (releaseOver) {
        QTest::mouseRelease(button, Qt::LeftButton);
    } else {
        // The event still goes to the button, but its position lies 30 pixels left of the button's
        // edge, so it counts as a release elsewhere.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-30, button->height() / 2));
    }
    QCOMPARE(text(color), expected);
    // Waits 50 ms beyond the first repeat delay. A repeat left running by the press would have
    // stepped the value by then.
    QTest::qWait(vrin::SpinArrowButton::RepeatDelayMs + 50); // no step after the release
    QCOMPARE(text(color), expected);
}

// Held down, the button steps 400 ms after the press and then every 100 ms; the release adds one.
// The repeat runs on a test's timer: what it asks for and when it fires are the test's.
void EntryTest::arrowButtonRepeat() {
    vrin::SpinEntry* color = form_->controls().color;
    auto owned = std::make_unique<StepTimer>();
    // The reference is taken before ownership moves to the button, and it is good only while the
    // button keeps this timer.
    StepTimer& timer = *owned;
    color->upButton()->SetRepeatTimer(std::move(owned));

    QTest::mousePress(color->upButton(), Qt::LeftButton);
    QCOMPARE(timer.asked, (std::vector<int32_t>{400}));
    QCOMPARE(text(color), QString("150"));
    for (int k = 1; k <= 3; ++k) {
        QVERIFY(timer.pending);
        // Marks the wake-up as used. The check at the top of the next round then proves that the
        // firing asked for another one.
        timer.pending = false;
        color->upButton()->RepeatTimerFired();
        // Color goes 155, 160, 165 in the three rounds.
        QCOMPARE(text(color), QString::number(150 + 5 * k));
    }
    QCOMPARE(timer.asked, (std::vector<int32_t>{400, 100, 100, 100}));
    QTest::mouseRelease(color->upButton(), Qt::LeftButton);
    // The release adds the last step: 165 + 5 = 170.
    QCOMPARE(text(color), QString("170"));
    QVERIFY(!timer.pending);
    // A wake-up that arrives after the release must change nothing.
    color->upButton()->RepeatTimerFired();
    QCOMPARE(text(color), QString("170"));
}

// On its own timer too, the button held down steps again before the release.
void EntryTest::arrowButtonRepeatsOnItsTimer() {
    vrin::SpinEntry* color = form_->controls().color;
    QTest::mousePress(color->upButton(), Qt::LeftButton);
    // The generous limit leaves room for a busy machine; the wait ends at the first step seen.
    QTRY_VERIFY_WITH_TIMEOUT(text(color) != QString("150"), 20000);
    QTest::mouseRelease(color->upButton(), Qt::LeftButton);
    // At least one repeat (155) and the step of the release (160). More repeats may fit in before
    // the release, so only the lower bound is checked.
    QVERIFY(text(color).toInt() >= 160);
}

void EntryTest::correctionOnLeaving_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("core");

    QTest::newRow("Color 300 by Tab") << 2 << "300"
                                      << "tab"
                                      << "255"
                                      << "7";
    // 30 is below Color's lowest value, so leaving raises it to 100.
    QTest::newRow("Color 30 by a click on Test Draw") << 2 << "30"
                                                      << "button"
                                                      << "100"
                                                      << "7";
    // Leaving lifts Comb from 5 to 60, and Core follows: 60 div 27 is 2.
    QTest::newRow("Comb 5 by Tab: 60, Core 2") << 3 << "5"
                                               << "tab"
                                               << "60"
                                               << "2";
    // While 300 stands in Comb, Core is 11; the correction to 200 runs the rule again, and 200 div
    // 27 brings Core back to 7.
    QTest::newRow("Comb 300 by a click on Test Draw: 200, Core 7") << 3 << "300"
                                                                   << "button"
                                                                   << "200"
                                                                   << "7";
    QTest::newRow("emptied Color stays empty") << 2 << ""
                                               << "tab"
                                               << ""
                                               << "7";
    // Losing the focus to another window is not leaving the entry, so 300 stays uncorrected.
    QTest::newRow("Color 300: another window takes the focus") << 2 << "300"
                                                               << "window"
                                                               << "300"
                                                               << "7";
}

void EntryTest::correctionOnLeaving() {
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, leaveBy);
    QFETCH(QString, expected);
    QFETCH(QString, core);

    vrin::SpinEntry* e = ::entry(*form_, entry);
    e->edit()->setFocus(Qt::TabFocusReason);
    if (typed.isEmpty()) {
        // The text is selected on entering, so one Backspace clears all of it.
        QTest::keyClick(e->edit(), Qt::Key_Backspace);
    } else {
        QTest::keyClicks(e->edit(), typed);
    }
    // Nothing may be corrected yet; otherwise the checks below would not show that leaving did it.
    QCOMPARE(text(e), typed);

    // Declared outside the branch so that the second window stays open until the final checks have
    // run.
    QWidget other;
    if (leaveBy == "tab") {
        QTest::keyClick(e->edit(), Qt::Key_Tab);
        QVERIFY(!e->edit()->hasFocus());
    } else if (leaveBy == "button") {
        QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
        QVERIFY(form_->controls().testDraw->hasFocus());
    } else {
        other.resize(100, 100);
        QVERIFY(ShowAndWait(&other));
    }
    QCOMPARE(text(e), expected);
    QCOMPARE(text(form_->controls().core), core);
}

QTEST_MAIN(EntryTest)
#include "EntryTest.moc"
