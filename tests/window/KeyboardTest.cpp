// SPDX-License-Identifier: MIT
// The window without a mouse and with a screen reader: the Tab cycle in both directions, Enter
// and Space on the push buttons, Enter refused in the entries, the accessible names of the
// controls and the tooltips of the settings.
#include <QAccessible>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include "Files.h"
#include "ModalWatcher.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"

using namespace vrin::test;

namespace {

// The eleven stops in the Tab order; a radio group stops at its chosen item.
std::vector<QWidget*> tabStops(TestForm& form) {
    const WindowControls& f = form.controls();
    // The chosen button's index is used unchecked, so each group must have an item chosen when
    // this runs. The result is a snapshot: choosing another item later makes the entry for that
    // group stale.
    auto chosen = [](vrin::RadioGroup* g) -> QWidget* {
        return g->buttons()[static_cast<size_t>(g->setting().ItemIndex())];
    };
    // The position in this list is the number the rows of tabCycle_data expect in their stop
    // column: 0 is BG Color, 4 is End, 5 is Turn and 10 is Information. Moving an entry means
    // renumbering those rows.
    return {chosen(f.bgColor),    chosen(f.bitmapSize), f.testDraw,     f.saveBitmap,   f.end,
            f.turn->edit(),       f.color->edit(),      f.comb->edit(), f.core->edit(), f.print,
            chosen(f.information)};
}

// Looks a control up by the name the data rows use. The map is rebuilt on every call because its
// pointers belong to the form passed in, and each test row gets a new form. The three group names
// give the group itself, not its chosen button as in tabStops. An unknown name throws
// std::out_of_range from at().
QWidget* control(TestForm& form, const QString& name) {
    const WindowControls& f = form.controls();
    const std::map<QString, QWidget*> controls = {{"Turn", f.turn->edit()},
                                                  {"Color", f.color->edit()},
                                                  {"Comb", f.comb->edit()},
                                                  {"Core", f.core->edit()},
                                                  {"BG Color", f.bgColor},
                                                  {"BitMap Size", f.bitmapSize},
                                                  {"Information", f.information},
                                                  {"Test Draw", f.testDraw},
                                                  {"Save Bitmap", f.saveBitmap},
                                                  {"Print", f.print},
                                                  {"End", f.end},
                                                  {"1600*1200", f.bitmapSize->buttons()[4]},
                                                  {"Off", f.information->buttons()[1]}};
    return controls.at(name);
}

} // namespace

// Qt Test runs the private slots by itself and takes the rows of a test from the slot of the same
// name ending in _data. init and cleanup run around each row, so no row sees the focus, drawing or
// files left by another.
class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void tabCycle_data();
    void tabCycle();
    void buttonKeys_data();
    void buttonKeys();
    void enterInEntryRefused_data();
    void enterInEntryRefused();
    void accessibleNames_data();
    void accessibleNames();
    void tooltips_data();
    void tooltips();

  private:
    // Declared before form_, so that even without cleanup the form is destroyed first, while its
    // folder still exists.
    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<TestForm> form_;
};

// The settings file has to be there before the form is built, because the form reads it during
// construction. Without one the Comb rule would run and Core would start at 3 instead of 7, as
// StartupTest shows.
void KeyboardTest::init() {
    folder_ = std::make_unique<WorkingFolder>();
    WriteBytes("VrinF.ini", DefaultSettingsBytes);
    form_ = std::make_unique<TestForm>();
    QVERIFY(ShowAndWait(&form_->window()));
}

// Reverse order of init: the form goes before the folder it works in.
void KeyboardTest::cleanup() {
    form_.reset();
    folder_.reset();
}

// The expected stop is the number of presses modulo the 11 stops, counted down from 11 when going
// backwards. 28 presses forward give 28 - 22 = 6, Color; 7 presses back give 11 - 7 = 4, End.
void KeyboardTest::tabCycle_data() {
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("stop");
    QTest::newRow("no press: BG Color") << 0 << false << 0;
    QTest::newRow("Tab 1: BitMap Size") << 1 << false << 1;
    QTest::newRow("Tab 4: End") << 4 << false << 4;
    QTest::newRow("Tab 5: Turn") << 5 << false << 5;
    QTest::newRow("Tab 10: Information") << 10 << false << 10;
    QTest::newRow("Tab 11, one round: BG Color") << 11 << false << 0;
    QTest::newRow("Tab 12: BitMap Size again") << 12 << false << 1;
    QTest::newRow("Tab 14: Save Bitmap again") << 14 << false << 3;
    QTest::newRow("Tab 16: Turn again") << 16 << false << 5;
    QTest::newRow("Tab 22, two rounds: BG Color") << 22 << false << 0;
    QTest::newRow("Tab 28: Color in the third round") << 28 << false << 6;
    QTest::newRow("Shift+Tab 1: Information") << 1 << true << 10;
    QTest::newRow("Shift+Tab 2: Print") << 2 << true << 9;
    QTest::newRow("Shift+Tab 7: End") << 7 << true << 4;
    QTest::newRow("Shift+Tab 11, one round: BG Color") << 11 << true << 0;
    QTest::newRow("Shift+Tab 12: Information again") << 12 << true << 10;
    QTest::newRow("Shift+Tab 22, two rounds: BG Color") << 22 << true << 0;
}

// From the focus the window starts with, each press moves one stop on (or back), round and round.
void KeyboardTest::tabCycle() {
    QFETCH(int, presses);
    QFETCH(bool, backwards);
    QFETCH(int, stop);
    const std::vector<QWidget*> stops = tabStops(*form_);
    QCOMPARE(QApplication::focusWidget(), stops[0]);
    for (int i = 0; i < presses; ++i) {
        // The key goes to whichever widget has the focus now, so the focus is asked for again on
        // each round. Shift+Tab is sent as Key_Backtab with the Shift modifier, the form in which
        // Qt reports that combination.
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QWidget* focus = QApplication::focusWidget();
    // On failure the message names the widget that did get the focus; the null check covers the
    // case where none has it.
    QVERIFY2(focus == stops[static_cast<size_t>(stop)],
             qPrintable(focus != nullptr
                            ? QString("focus on %1 \"%2\"")
                                  .arg(focus->metaObject()->className(), focus->accessibleName())
                            : QString("no focus")));
}

void KeyboardTest::buttonKeys_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const char* button : {"Test Draw", "Save Bitmap", "Print", "End"}) {
        for (const auto& [name, key] : keys) {
            // Qt tells the two Enter keys apart by key code, and the one on the keypad also
            // carries KeypadModifier.
            const int modifiers = key == Qt::Key_Enter ? int(Qt::KeypadModifier) : 0;
            QTest::addRow("%s by %s", button, name) << QString(button) << int(key) << modifiers;
        }
    }
}

// Each key on a focused button runs the button's command once.
void KeyboardTest::buttonKeys() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The cast is unchecked and holds because the rows name push buttons only.
    auto* b = static_cast<QPushButton*>(control(*form_, button));
    b->setFocus(Qt::TabFocusReason);
    // Has to exist before the key press: Print opens a modal box inside keyClick, and the watcher
    // answers it with Cancel.
    ModalWatcher boxes({"Cancel"});
    QVERIFY(form_->window().KeptDrawing().isNull());

    QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const bool drew = !form_->window().KeptDrawing().isNull();
    const bool saved = QFileInfo::exists(QString::fromStdString(folder_->file("Vrin001.Bmp")));
    const bool asked = boxes.boxes().size() == 1 && boxes.boxes()[0].title == "Confirm";
    const bool closed = !form_->window().isVisible();
    // Each effect is compared with the one button that may cause it, so a key that ran a second
    // command as well would fail here. Save Bitmap must leave KeptDrawing null.
    QCOMPARE(drew, button == "Test Draw");
    QCOMPARE(saved, button == "Save Bitmap");
    QCOMPARE(asked, button == "Print");
    QCOMPARE(closed, button == "End");
    QCOMPARE(boxes.boxes().size(), size_t(button == "Print" ? 1 : 0));
    // A command run twice would have saved a second bitmap under the next number.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(folder_->file("Vrin002.Bmp"))));
}

void KeyboardTest::enterInEntryRefused_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in Turn") << "Turn" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Core") << "Core" << int(Qt::Key_Enter);
}

// Enter in an entry is refused with the alert: no button is clicked, the text stays.
void KeyboardTest::enterInEntryRefused() {
    QFETCH(QString, entry);
    QFETCH(int, key);
    QWidget* edit = control(*form_, entry);
    edit->setFocus(Qt::TabFocusReason);
    // Read after the focus has arrived, so the later comparison covers the key press alone.
    const QString before = static_cast<QLineEdit*>(edit)->text();
    // The alert's callback holds a reference to this counter, so it is declared first and outlives
    // the alert.
    int alerts = 0;
    vrin::ScopedEntryAlert alert([&alerts] { ++alerts; });
    ModalWatcher boxes;

    QTest::keyClick(edit, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(alerts, 1);
    QCOMPARE(static_cast<QLineEdit*>(edit)->text(), before);
    QCOMPARE(QApplication::focusWidget(), edit);
    // A drawing would mean Enter reached Test Draw, a hidden window End, and a box Print.
    QVERIFY(form_->window().KeptDrawing().isNull());
    QVERIFY(form_->window().isVisible());
    QCOMPARE(boxes.boxes().size(), size_t(0));
}

void KeyboardTest::accessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    const std::pair<const char*, QAccessible::Role> rows[] = {
        {"Turn", QAccessible::EditableText},    {"Color", QAccessible::EditableText},
        {"Comb", QAccessible::EditableText},    {"Core", QAccessible::EditableText},
        {"BG Color", QAccessible::Grouping},    {"BitMap Size", QAccessible::Grouping},
        {"Information", QAccessible::Grouping}, {"Test Draw", QAccessible::Button},
        {"Save Bitmap", QAccessible::Button},   {"Print", QAccessible::Button},
        {"End", QAccessible::Button},           {"1600*1200", QAccessible::RadioButton},
        {"Off", QAccessible::RadioButton}};
    for (const auto& [name, role] : rows) {
        QTest::newRow(name) << QString(name) << int(role);
    }
}

// What a screen reader is told: each control's name and kind.
void KeyboardTest::accessibleNames() {
    QFETCH(QString, control);
    QFETCH(int, role);
    // The leading :: is needed because QFETCH declares a local named control that hides the
    // function. Qt keeps ownership of the returned interface, so it is not deleted here.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(::control(*form_, control));
    QVERIFY(a != nullptr);
    // The row's name serves both to find the control and as the exact name expected.
    QCOMPARE(a->text(QAccessible::Name), control);
    QCOMPARE(int(a->role()), role);
}

void KeyboardTest::tooltips_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("Turn") << "Turn"
                          << "0 to 59";
    QTest::newRow("Color") << "Color"
                           << "100 to 255";
    QTest::newRow("Comb") << "Comb"
                          << "60 to 200";
    // The limit is an integer division: Comb 100 gives 100 / 27 = 3, the maximum StartupTest finds
    // for Core on a first start.
    QTest::newRow("Core") << "Core"
                          << "1 to Comb / 27";
    QTest::newRow("BG Color") << "BG Color"
                              << "Background";
    QTest::newRow("BitMap Size") << "BitMap Size"
                                 << "bitmap";
    QTest::newRow("Information") << "Information"
                                 << "text";
}

// One short line on what the setting changes; an entry shows it over its arrows as well.
void KeyboardTest::tooltips() {
    QFETCH(QString, control);
    QFETCH(QString, mentions);
    QWidget* w = ::control(*form_, control);
    const QString tip = w->toolTip();
    QVERIFY2(tip.contains(mentions), qPrintable(tip));
    QVERIFY(!tip.contains('\n'));
    QVERIFY(tip.size() <= 70);
    // The edit field of an entry sits directly in its SpinEntry, which must carry the same tip.
    // For the groups the cast gives null and the check is skipped.
    if (auto* entry = dynamic_cast<vrin::SpinEntry*>(w->parentWidget())) {
        QCOMPARE(entry->toolTip(), tip);
    }
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
