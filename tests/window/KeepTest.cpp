// SPDX-License-Identifier: MIT
// Flakes worth keeping, on the real window: the context menu and its shortcuts, the history
// stepped Back and Forward, the flake number dialog, Copy Image, Save As, Print... and About.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QXmlStreamReader>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "DialogAnswerer.h"
#include "Files.h"
#include "Images.h"
#include "ModalWatcher.h"
#include "Programs.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"
#include "base/Errors.h"
#include "base/Version.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "output/BitmapExport.h"
#include "output/FlakeExport.h"
#include "qt/ImageSurface.h"
#include "qt/PrintLoader.h"
#include "qt/QtDialogs.h"
#include "ui/ErrorDisplay.h"

using namespace vrin::test;

namespace {

// The seven items of the menu, in order, with the shortcut each shows.
const std::vector<std::pair<QString, QString>> MenuItems = {{"Save As...", "Ctrl+Shift+S"},
                                                            {"Copy Image", "Ctrl+Shift+C"},
                                                            {"Back", "Alt+Left"},
                                                            {"Forward", "Alt+Right"},
                                                            {"Flake Number...", "Ctrl+L"},
                                                            {"Print...", "Ctrl+Shift+P"},
                                                            {"About Vrin", "F1"}};

QAction* menuAction(vrin::QtForm& window, const QString& text) {
    for (QAction* action : window.ContextMenu()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// What a drawing shows and the settings that the panel shows with it.
struct Shown {
    QImage drawing;
    std::string settings;
};

template <class Widget> Widget* child(QWidget* dialog, const char* name) {
    return dialog->findChild<Widget*>(QString::fromLatin1(name));
}

// Types `text` into the flake number dialog and presses Draw.
DialogAnswerer::Answer typeNumber(const QString& text, QString* shownNumber = nullptr) {
    return [text, shownNumber](QWidget* dialog) {
        if (shownNumber != nullptr) {
            auto* shown = child<QLineEdit>(dialog, vrin::QtDialogs::CurrentNumberName);
            *shownNumber = shown != nullptr && shown->isReadOnly() ? shown->text() : QString();
        }
        QTest::keyClicks(child<QLineEdit>(dialog, vrin::QtDialogs::TypedNumberName), text);
        if (const QString path = ScreenshotPath("vrin-flake-number.png"); !path.isEmpty()) {
            QTest::qWait(50);
            GrabFromScreen(dialog).save(path);
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    };
}

// The settings a row changes: before its Test Draw, and after it (typed, without a draw).
using SettingsChange = std::function<void(vrin::FlakeSettings&)>;

// What vrin-render makes of `number` at `size`, as `format`, with a transparent background
// where asked; throws where it fails.
QByteArray rendered(const std::string& number, QSize size, const QString& format,
                    bool transparent) {
    QStringList arguments{"-n", QString::fromStdString(number),
                          "-s", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                          "-f", format,
                          "-o", "-"};
    if (transparent) {
        arguments << "-t";
    }
    return OutputOf(VRIN_RENDER, arguments);
}

// Presses the size dialog's Save button, as a user does.
void pressSave(QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Answers the file dialog with `path` and the size dialog with `size` and `transparent`.
std::vector<DialogAnswerer::Answer> saveAsAnswers(const QString& path, QSize size,
                                                  bool transparent) {
    return {[path](QWidget* dialog) {
                auto* files = static_cast<QFileDialog*>(dialog);
                files->selectFile(path);
                QMetaObject::invokeMethod(files, "accept");
            },
            [size, transparent](QWidget* dialog) {
                child<QLineEdit>(dialog, vrin::QtDialogs::WidthName)
                    ->setText(QString::number(size.width()));
                child<QLineEdit>(dialog, vrin::QtDialogs::HeightName)
                    ->setText(QString::number(size.height()));
                child<QCheckBox>(dialog, vrin::QtDialogs::TransparentName)->setChecked(transparent);
                pressSave(dialog);
            }};
}

// Counts the paint events that a widget is served.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The names of the files in the working folder and below it.
QStringList filesHere() {
    QStringList names;
    QDirIterator files(QDir::currentPath(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        names << files.next();
    }
    names.sort();
    return names;
}

// The program's toolkit, whose images wait on the thread that makes them while held, so that a
// test acts while long work surely runs.
class HeldToolkit : public vrin::QtToolkit {
  public:
    std::unique_ptr<vrin::ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::minutes(2), [this] { return !held_; });
        }
        return QtToolkit::CreateImage(width, height);
    }
    void Hold(bool held) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            held_ = held;
        }
        released_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
};

} // namespace

Q_DECLARE_METATYPE(SettingsChange)

class KeepTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void menuItems();
    void menuOpens_data();
    void menuOpens();
    void history_data();
    void history();
    void coreAboveCombDiv27();
    void flakeNumber_data();
    void flakeNumber();
    void shortcuts_data();
    void shortcuts();
    void entryKeysStayTheEntrys_data();
    void entryKeysStayTheEntrys();
    void copyImage();
    void saveAs();
    void saveAsOffersTheLastChoices();
    void sizesRefused_data();
    void sizesRefused();
    void keptFilesAreWhatTheirNumberMakes_data();
    void keptFilesAreWhatTheirNumberMakes();
    void printPreview();
    void longSave_data();
    void longSave();
    void copyImageRunsAsLongWork_data();
    void copyImageRunsAsLongWork();
    void workStripFollowsAResize();
    void beforeTheFirstDraw();
    void about();

  private:
    vrin::QtForm& window() { return form_->window(); }
    TForm1& form() { return form_->form(); }
    void testDraw() { QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton); }
    void trigger(const QString& item) { menuAction(window(), item)->trigger(); }
    Shown shown() { return {window().KeptDrawing().copy(), ShownSettings(form().Settings())}; }
    void screenshot(QWidget* widget, const QString& name) {
        if (const QString path = ScreenshotPath(name); !path.isEmpty()) {
            GrabFromScreen(widget).save(path);
        }
    }

    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<TestForm> form_;
};

void KeepTest::init() {
    // Print... comes from the print module, loaded as the program loads it.
    vrin::UsePrinting(vrin::LoadPrintModule(QStringLiteral(VRIN_PRINT_MODULE)));
    folder_ = std::make_unique<WorkingFolder>();
    WriteBytes("VrinF.ini", DefaultSettingsBytes);
    form_ = std::make_unique<TestForm>();
    QVERIFY(ShowAndWait(&window()));
}

void KeepTest::cleanup() {
    form_.reset();
    folder_.reset();
}

void KeepTest::menuItems() {
    std::vector<std::pair<QString, QString>> listed;
    for (QAction* action : window().ContextMenu()->actions()) {
        if (!action->isSeparator()) {
            QVERIFY(action->isShortcutVisibleInContextMenu());
            listed.emplace_back(action->text(),
                                action->shortcut().toString(QKeySequence::PortableText));
        }
    }
    QVERIFY(listed == MenuItems);
    testDraw();
    window().ContextMenu()->popup(window().mapToGlobal(QPoint(40, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(window().ContextMenu()));
    QTest::qWait(50);
    screenshot(window().ContextMenu(), "vrin-context-menu.png");
    window().ContextMenu()->hide();
}

void KeepTest::menuOpens_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right click on the drawing area") << "right click drawing" << true;
    QTest::newRow("right click on the panel") << "right click panel" << false;
    QTest::newRow("Menu key on Test Draw") << "menu key" << true;
    QTest::newRow("Shift+F10 in the Comb entry") << "shift f10" << true;
}

void KeepTest::menuOpens() {
    QFETCH(QString, how);
    QFETCH(bool, opens);
    QWindow* handle = window().windowHandle();
    if (how == "right click drawing") {
        QTest::mouseClick(handle, Qt::RightButton, {}, QPoint(100, 100));
    } else if (how == "right click panel") {
        const QPoint inPanel = form_->controls().panel->geometry().topLeft() + QPoint(4, 200);
        QTest::mouseClick(handle, Qt::RightButton, {}, inPanel);
    } else if (how == "menu key") {
        // The X server's own key: Qt's X11 platform turns the Menu key into the context menu
        // request, which a key sent to the window alone would pass by.
        if (QProcess::execute("sh", {"-c", "command -v xdotool >/dev/null"}) != 0) {
            QSKIP("xdotool is not installed");
        }
        form_->controls().testDraw->setFocus(Qt::TabFocusReason);
        QCOMPARE(QProcess::execute("xdotool", {"key", "Menu"}), 0);
    } else {
        form_->controls().comb->edit()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(handle, Qt::Key_F10, Qt::ShiftModifier);
    }
    QTest::qWait(100);
    QCOMPARE(window().ContextMenu()->isVisible(), opens);
    window().ContextMenu()->hide();
}

void KeepTest::history_data() {
    // Steps: D draws (with the next BG Color of 0, 1, 2, 3, none in turn and a Turn of its own),
    // B steps Back, F Forward. `shows` names the drawing shown at the end: its draw's number, 0
    // for the first; `back` and `forward` whether the two items are enabled then.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("shows");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    // The start-up flake was never shown: it is not in the history.
    QTest::newRow("one draw: nothing to go back to") << "D" << 0 << false << false;
    QTest::newRow("draw, draw, back") << "DDB" << 0 << false << true;
    QTest::newRow("back twice, forward once") << "DDDBBF" << 1 << true << true;
    QTest::newRow("back and forward to the end") << "DDBF" << 1 << true << false;
    QTest::newRow("forward at the end does nothing") << "DDF" << 1 << true << false;
    QTest::newRow("draw after back drops the forward part") << "DDDBBDF" << 3 << true << false;
    QTest::newRow("back after a draw after back") << "DDDBBDB" << 0 << false << true;
    // Draw 4 has no BG Color: its background is the pen colour draw 3 left, not draw 5's.
    QTest::newRow("no BG Color: the background it was drawn on") << "DDDDDDB" << 4 << true << true;
}

// Each step back or forward shows exactly the drawing that was made, with its settings.
void KeepTest::history() {
    QFETCH(QString, steps);
    QFETCH(int, shows);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    vrin::FlakeSettings& settings = form().Settings();
    std::vector<Shown> drawn;
    for (const QChar step : steps) {
        if (step == 'D') {
            const int k = static_cast<int>(drawn.size());
            settings.Turn.SetValue(7 * k + 3);
            settings.BgColor.SetItemIndex(k % 5 == 4 ? -1 : k % 5);
            testDraw();
            drawn.push_back(shown());
        } else {
            QTest::keyClick(&window(), step == 'B' ? Qt::Key_Left : Qt::Key_Right, Qt::AltModifier);
        }
    }
    const Shown now = shown();
    QCOMPARE(now.settings, drawn[static_cast<size_t>(shows)].settings);
    QCOMPARE(FirstDifference(drawn[static_cast<size_t>(shows)].drawing, now.drawing),
             std::string());
    QCOMPARE(form().BackItem->Enabled(), back);
    QCOMPARE(form().ForwardItem->Enabled(), forward);
    QCOMPARE(menuAction(window(), "Back")->isEnabled(), back);
}

// A flake drawn while Core could be above Comb div 27 (a file holding the defaults runs no Comb
// rule) is drawn again with the Core the panel can hold once the rule has run, and says so.
void KeepTest::coreAboveCombDiv27() {
    vrin::FlakeSettings& settings = form().Settings();
    QCOMPARE(settings.Core.GetValue(), 7);
    testDraw();
    const vrin::FlakeRecipe first = *form().CurrentRecipe();
    const vrin::ColorRef startPen = vrin::ToothColor(150, 0); // replaced by the Sky Blue background
    testDraw();
    settings.Comb.SetValue(110); // the rule runs: Core 1..4
    trigger("Back");

    QCOMPARE(settings.Core.Text(), std::string("3"));
    QCOMPARE(settings.Comb.Text(), std::string("100"));
    vrin::FlakeRecipe drawnWith = first;
    drawnWith.Core = 3;
    QVERIFY(*form().CurrentRecipe() == drawnWith);
    QVERIFY(window().Notice() != nullptr && window().Notice()->isVisible());
    QCOMPARE(window().Notice()->accessibleName(),
             QString("Core 7 is above Comb 100 div 27: drawn with Core 3"));
    // The same pixels as the flake of Core 3 drawn on its own.
    vrin::FlakeSettings alone;
    QVERIFY(vrin::ApplyRecipe(drawnWith, alone));
    const vrin::ui::Size size = window().DrawingSize();
    vrin::ImageSurface expected(size.width, size.height, window().WindowSurface().font());
    expected.SetPenColor(startPen);
    vrin::ArmProfile profile;
    vrin::ReplayFlake(expected, size.width, size.height, drawnWith, alone, profile);
    QCOMPARE(FirstDifference(expected.image(), window().KeptDrawing()), std::string());
}

void KeepTest::flakeNumber_data() {
    // How the number of the first of two flakes is typed.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as shown") << "" << true;
    QTest::newRow("lower case, no dashes") << "lower" << true;
    QTest::newRow("one character mistyped") << "mistype" << false;
    QTest::newRow("two neighbours swapped") << "swap" << false;
    QTest::newRow("one character short") << "short" << false;
    QTest::newRow("a letter numbers do not use") << "U" << false;
    QTest::newRow("nothing typed") << "empty" << false;
    QTest::newRow("only blanks and dashes") << "blank" << false;
}

// A valid number draws its flake again, pixel for pixel, with its settings; an invalid one says
// what is wrong and changes nothing.
void KeepTest::flakeNumber() {
    QFETCH(QString, change);
    QFETCH(bool, valid);
    form().Settings().Information.SetItemIndex(0);
    testDraw();
    const Shown first = shown();
    QString number = QString::fromStdString(form().CurrentFlakeNumber());
    form().Settings().Turn.SetValue(31);
    form().Settings().Color.SetValue(200);
    testDraw();
    const Shown second = shown();
    const std::string secondNumber = form().CurrentFlakeNumber();
    const size_t flakes = form().Flakes().Size();

    if (change == "lower") {
        number = number.toLower().remove('-');
    } else if (change == "mistype") {
        number[4] = number[4] == 'A' ? 'B' : 'A';
    } else if (change == "swap") {
        int i = 0;
        while (number[i] == number[i + 1] || number[i] == '-' || number[i + 1] == '-') {
            ++i;
        }
        std::swap(number[i], number[i + 1]);
    } else if (change == "short") {
        number.chop(1);
    } else if (change == "U") {
        number[8] = 'U';
    } else if (change == "empty") {
        number.clear();
    } else if (change == "blank") {
        number = " - -  ";
    }
    QString shownNumber;
    // A number refused keeps the dialog open: what it then shows, before it is cancelled.
    QString fault, kept, selected;
    bool stayed = false;
    DialogAnswerer answerer({[&](QWidget* dialog) {
        typeNumber(number, &shownNumber)(dialog);
        if (valid) {
            return;
        }
        stayed = dialog->isVisible();
        auto* why = child<QLabel>(dialog, vrin::QtDialogs::NumberFaultName);
        fault = why->isVisible() ? why->text() : QString();
        auto* typed = child<QLineEdit>(dialog, vrin::QtDialogs::TypedNumberName);
        kept = typed->text();
        selected = typed->selectedText();
        QTest::keyClick(dialog, Qt::Key_Escape);
    }});
    trigger("Flake Number...");

    QCOMPARE(shownNumber.toStdString(), secondNumber);
    if (valid) {
        QCOMPARE(answerer.seen().size(), size_t(1));
        QCOMPARE(shown().settings, first.settings);
        QCOMPARE(FirstDifference(first.drawing, shown().drawing), std::string());
        QCOMPARE(form().Flakes().Size(), flakes + 1);
        QCOMPARE(form().BackItem->Enabled(), true);
        return;
    }
    std::string message;
    try {
        vrin::ParseFlakeNumber(number.toStdString());
    } catch (const vrin::FlakeNumberError& e) {
        message = e.what();
    }
    QVERIFY(!message.empty());
    QCOMPARE(answerer.seen().size(), size_t(1));
    QVERIFY(stayed);
    QCOMPARE(fault.toStdString(), message);
    QCOMPARE(kept, number);
    // The character at fault where there is one, else the whole text.
    QCOMPARE(selected, change == "U" ? QString("U") : number);
    QCOMPARE(shown().settings, second.settings);
    QCOMPARE(FirstDifference(second.drawing, shown().drawing), std::string());
    QCOMPARE(form().Flakes().Size(), flakes);
}

void KeepTest::shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("command");
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Shift+S: Save As") << int(Qt::Key_S) << ctrlShift << "QFileDialog";
    QTest::newRow("Ctrl+Shift+C: Copy Image") << int(Qt::Key_C) << ctrlShift << "copy";
    QTest::newRow("Alt+Left: Back") << int(Qt::Key_Left) << int(Qt::AltModifier) << "back";
    QTest::newRow("Alt+Right: Forward") << int(Qt::Key_Right) << int(Qt::AltModifier) << "forward";
    QTest::newRow("Ctrl+L: Flake Number")
        << int(Qt::Key_L) << int(Qt::ControlModifier) << "flakeNumber";
    QTest::newRow("Ctrl+Shift+P: Print") << int(Qt::Key_P) << ctrlShift << "QPrintPreviewDialog";
    QTest::newRow("F1: About") << int(Qt::Key_F1) << 0 << "QMessageBox";
}

// Each shortcut runs its command from an entry that is being typed in, and the entry's
// correction runs first: Comb typed as 300 is 200 when the command starts.
void KeepTest::shortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, command);
    // After the Comb rule has run, so that Back and Forward set every setting the flakes had.
    form().Settings().SpinEdit3Change();
    testDraw();
    const Shown first = shown();
    testDraw();
    const Shown second = shown();
    if (command == "forward") {
        trigger("Back");
    }
    QApplication::clipboard()->clear();
    QLineEdit* comb = form_->controls().comb->edit();
    comb->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(comb, "300");
    QCOMPARE(form().Settings().Comb.Text(), std::string("300"));
    std::string combWhenAsked;
    DialogAnswerer answerer({[this, &combWhenAsked](QWidget* dialog) {
        combWhenAsked = form().Settings().Comb.Text();
        static_cast<QDialog*>(dialog)->reject();
    }});

    QTest::keyClick(comb, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::qWait(50);

    if (command == "back" || command == "forward") {
        // A command that opens no dialog leaves the focus where it was.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(comb));
        const Shown& expected = command == "back" ? first : second;
        QCOMPARE(shown().settings, expected.settings);
        QCOMPARE(FirstDifference(expected.drawing, shown().drawing), std::string());
        return;
    }
    QCOMPARE(form().Settings().Comb.Text(), std::string("200"));
    if (command == "copy") {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(comb));
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(640, 480));
        QCOMPARE(answerer.seen().size(), size_t(0));
        return;
    }
    QCOMPARE(answerer.seen().size(), size_t(1));
    const QString seen = answerer.seen()[0].objectName == vrin::QtDialogs::FlakeNumberDialogName
                             ? QString("flakeNumber")
                             : answerer.seen()[0].className;
    QCOMPARE(seen, command);
    QCOMPARE(combWhenAsked, std::string("200"));
}

void KeepTest::entryKeysStayTheEntrys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    // The entry holds "100", all of it selected, and the clipboard "45".
    QTest::newRow("Ctrl+C copies") << int(Qt::Key_C) << "100"
                                   << "100";
    QTest::newRow("Ctrl+X cuts") << int(Qt::Key_X) << ""
                                 << "100";
    QTest::newRow("Ctrl+V pastes") << int(Qt::Key_V) << "45"
                                   << "45";
    QTest::newRow("Ctrl+A selects all, then typing replaces it") << int(Qt::Key_A) << "7"
                                                                 << "45";
}

void KeepTest::entryKeysStayTheEntrys() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    testDraw();
    const QImage drawing = window().KeptDrawing().copy();
    QApplication::clipboard()->setText("45");
    QLineEdit* comb = form_->controls().comb->edit();
    comb->setFocus(Qt::TabFocusReason);
    QCOMPARE(comb->text(), QString("100"));
    QCOMPARE(comb->selectedText(), QString("100"));
    DialogAnswerer answerer;
    if (key == Qt::Key_A) {
        comb->deselect();
        QTest::keyClick(comb, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(comb, Qt::Key_7);
    } else {
        QTest::keyClick(comb, Qt::Key(key), Qt::ControlModifier);
    }
    QTest::qWait(30);
    QCOMPARE(comb->text(), text);
    QCOMPARE(QString::fromStdString(form().Settings().Comb.Text()), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(answerer.seen().size(), size_t(0));
    QCOMPARE(FirstDifference(drawing, window().KeptDrawing()), std::string());
}

// The image on the clipboard is the flake as Save Bitmap draws it, at the BitMap Size. The same
// entry holds that draw as an SVG document: of the same size, with the flake number in its
// metadata, and with a stroke for each of the image's tooth colours (every colour but the
// background and the black of the text) and no other.
void KeepTest::copyImage() {
    testDraw();
    form().Settings().BitmapSize.SetItemIndex(0);
    const vrin::ui::Size size = vrin::ChosenBitmapSize(form().Settings());
    // The flake shown, drawn again from its recipe: the same tooth colours.
    QImage expected;
    {
        QVERIFY(form().CurrentRecipe().has_value());
        vrin::RecipeFlake flake(*form().CurrentRecipe());
        vrin::ImageSurface surface(size.width, size.height);
        flake.Draw(surface, size.width, size.height, vrin::FlakeOptions{});
        expected = surface.image().copy();
    }
    trigger("Copy Image");
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(FirstDifference(expected, copied), std::string());

    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime != nullptr);
    QVERIFY(mime->hasImage());
    QVERIFY(mime->hasFormat("image/svg+xml"));
    QXmlStreamReader svg(mime->data("image/svg+xml"));
    QString width, height, number;
    QSet<QRgb> strokes;
    while (!svg.atEnd()) {
        svg.readNext();
        if (!svg.isStartElement()) {
            continue;
        }
        if (svg.name() == QLatin1String("svg")) {
            width = svg.attributes().value("width").toString();
            height = svg.attributes().value("height").toString();
        } else if (svg.name() == QLatin1String("identifier") &&
                   svg.namespaceUri() == QLatin1String("http://purl.org/dc/elements/1.1/")) {
            number = svg.readElementText();
        } else if (svg.name() == QLatin1String("polyline")) {
            strokes.insert(QColor(svg.attributes().value("stroke").toString()).rgb() & 0xFFFFFF);
        }
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(width, QString::number(size.width));
    QCOMPARE(height, QString::number(size.height));
    QVERIFY(!number.isEmpty());
    QCOMPARE(number, QString::fromStdString(form().CurrentFlakeNumber()));
    QSet<QRgb> teeth;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            teeth.insert(expected.pixel(x, y) & 0xFFFFFF);
        }
    }
    teeth.remove(expected.pixel(0, 0) & 0xFFFFFF); // the background
    teeth.remove(0);                               // the text
    QVERIFY(teeth.size() > 10);
    QCOMPARE(strokes, teeth);

    // With no BitMap Size chosen (a settings file can say so), the size Save As offers first.
    form().Settings().BitmapSize.SetItemIndex(-1);
    QApplication::clipboard()->clear();
    {
        ModalWatcher boxes;
        trigger("Copy Image");
        QCOMPARE(boxes.boxes().size(), size_t(0));
    }
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(640, 480));
}

// The desktop's file dialog, then the size: the file is written at the size chosen, and a notice
// over the drawing names it.
void KeepTest::saveAs() {
    testDraw();
    const QString path = QDir::current().filePath("kept.bmp");
    QSize defaults;
    bool transparentOffered = true;
    DialogAnswerer answerer(
        {[&path](QWidget* dialog) {
             auto* files = static_cast<QFileDialog*>(dialog);
             files->selectFile(path);
             QMetaObject::invokeMethod(files, "accept");
         },
         [this, &defaults, &transparentOffered](QWidget* dialog) {
             auto* width = child<QLineEdit>(dialog, vrin::QtDialogs::WidthName);
             auto* height = child<QLineEdit>(dialog, vrin::QtDialogs::HeightName);
             defaults = QSize(width->text().toInt(), height->text().toInt());
             transparentOffered =
                 child<QCheckBox>(dialog, vrin::QtDialogs::TransparentName)->isEnabled();
             screenshot(dialog, "vrin-save-as-size.png");
             width->setText("50");
             height->setText("40");
             pressSave(dialog);
         }});
    trigger("Save As...");
    QTest::qWait(50);

    QCOMPARE(answerer.seen().size(), size_t(2));
    QCOMPARE(defaults, QSize(640, 480));
    QVERIFY(!transparentOffered);
    QCOMPARE(ReadWithQt(path.toStdString()).size(), QSize(50, 40));
    QVERIFY(window().Notice() != nullptr && window().Notice()->isVisible());
    QCOMPARE(window().Notice()->accessibleName(), "Saved kept.bmp in " + QDir::currentPath());
    // Over the drawing area, never over the panel's controls.
    const QRect panel(window().width() - TForm1::PanelWidth, 0, TForm1::PanelWidth,
                      window().height());
    QVERIFY(!window().Notice()->geometry().intersects(panel));
    QVERIFY(window().rect().contains(window().Notice()->geometry()));
}

// The next Save As offers the folder, the type, the sides and the transparent background of the
// last one in this run, with the flake number as a name that is not taken yet; the size dialog
// shows the folder.
void KeepTest::saveAsOffersTheLastChoices() {
    testDraw();
    const QString number = QString::fromStdString(form().CurrentFlakeNumber());
    QVERIFY(!number.isEmpty());
    QVERIFY(QDir::current().mkdir("kept"));
    const QString kept = QDir::current().filePath("kept");
    QString firstFolder, firstName, firstFilter;
    QString folder, name, filter, shownFolder;
    QSize sides;
    bool transparent = false;
    DialogAnswerer answerer(
        {[&](QWidget* dialog) {
             auto* files = static_cast<QFileDialog*>(dialog);
             firstFolder = files->directory().absolutePath();
             firstName = QFileInfo(files->selectedFiles().value(0)).fileName();
             firstFilter = files->selectedNameFilter();
             files->selectFile(QDir(kept).filePath("first.svg"));
             QMetaObject::invokeMethod(files, "accept");
         },
         [](QWidget* dialog) {
             child<QLineEdit>(dialog, vrin::QtDialogs::WidthName)->setText("300");
             child<QLineEdit>(dialog, vrin::QtDialogs::HeightName)->setText("200");
             child<QCheckBox>(dialog, vrin::QtDialogs::TransparentName)->setChecked(true);
             pressSave(dialog);
         },
         [&](QWidget* dialog) {
             auto* files = static_cast<QFileDialog*>(dialog);
             folder = files->directory().absolutePath();
             name = QFileInfo(files->selectedFiles().value(0)).fileName();
             filter = files->selectedNameFilter();
             screenshot(dialog, "vrin-save-as-offer.png");
             files->selectFile(QDir(kept).filePath(name));
             QMetaObject::invokeMethod(files, "accept");
         },
         [&](QWidget* dialog) {
             sides = QSize(child<QLineEdit>(dialog, vrin::QtDialogs::WidthName)->text().toInt(),
                           child<QLineEdit>(dialog, vrin::QtDialogs::HeightName)->text().toInt());
             transparent = child<QCheckBox>(dialog, vrin::QtDialogs::TransparentName)->isChecked();
             shownFolder = child<QLabel>(dialog, vrin::QtDialogs::FolderName)->text();
             screenshot(dialog, "vrin-save-as-size.png");
             QMetaObject::invokeMethod(dialog, "reject");
         }});
    trigger("Save As...");
    QVERIFY(QFileInfo::exists(QDir(kept).filePath("first.svg")));
    trigger("Save As...");
    QCOMPARE(answerer.seen().size(), size_t(4));

    QCOMPARE(firstFolder, QDir::currentPath());
    QCOMPARE(firstName, number + ".png");
    QCOMPARE(firstFilter, QString("PNG image (*.png)"));
    QCOMPARE(folder, kept);
    QCOMPARE(name, number + ".svg");
    QCOMPARE(filter, QString("SVG drawing (*.svg)"));
    QCOMPARE(sides, QSize(300, 200));
    QVERIFY(transparent);
    QCOMPARE(shownFolder, "in " + QDir::toNativeSeparators(kept));
    // The cancelled size dialog wrote nothing.
    QCOMPARE(QDir(kept).entryList(QDir::Files), QStringList{"first.svg"});
}

// A side outside 16 .. 1048576 pixels (or no number) is refused in the dialog when Save is
// pressed: the dialog stays with what was typed, says why and selects the side; nothing is
// written until the sides are good, and then the file has exactly the size typed.
void KeepTest::sizesRefused_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("selected");
    const QString outside = " is outside 16 to 1048576 pixels.";
    const QString noNumber = " must be a whole number of 16 to 1048576 pixels.";
    QTest::newRow("height below") << "17"
                                  << "13"
                                  << "The height 13" + outside << "height";
    QTest::newRow("1 x 1") << "1"
                           << "1"
                           << "The width 1" + outside << "width";
    QTest::newRow("7 x 3") << "7"
                           << "3"
                           << "The width 7" + outside << "width";
    QTest::newRow("above, never cut short") << "2000000"
                                            << "9999999"
                                            << "The width 2000000" + outside << "width";
    QTest::newRow("one above") << "1048577"
                               << "40"
                               << "The width 1048577" + outside << "width";
    QTest::newRow("not a number") << "50"
                                  << "4O"
                                  << "The height" + noNumber << "height";
    QTest::newRow("negative") << "-20"
                              << "40"
                              << "The width" + noNumber << "width";
    QTest::newRow("empty") << "50"
                           << ""
                           << "The height" + noNumber << "height";
}

void KeepTest::sizesRefused() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, refusal);
    QFETCH(QString, selected);
    testDraw();
    const QString path = QDir::current().filePath("sized.png");
    bool stayed = false;
    bool writtenMeanwhile = true;
    QString shown, focused, selectedText, memoryOfGood;
    DialogAnswerer answerer(
        {[&path](QWidget* dialog) {
             auto* files = static_cast<QFileDialog*>(dialog);
             files->selectFile(path);
             QMetaObject::invokeMethod(files, "accept");
         },
         [&](QWidget* dialog) {
             auto* w = child<QLineEdit>(dialog, vrin::QtDialogs::WidthName);
             auto* h = child<QLineEdit>(dialog, vrin::QtDialogs::HeightName);
             w->setText(width);
             h->setText(height);
             pressSave(dialog);
             stayed = dialog->isVisible();
             writtenMeanwhile = QFileInfo::exists(path);
             auto* why = child<QLabel>(dialog, vrin::QtDialogs::SizeRefusalName);
             shown = why->isVisible() ? why->text() : QString();
             focused =
                 dialog->focusWidget() != nullptr ? dialog->focusWidget()->objectName() : QString();
             selectedText = (selected == "width" ? w : h)->selectedText();
             w->setText("50");
             h->setText("40");
             memoryOfGood = child<QLabel>(dialog, vrin::QtDialogs::MemoryName)->text();
             pressSave(dialog);
         }});
    trigger("Save As...");
    QCOMPARE(answerer.seen().size(), size_t(2));
    QVERIFY(stayed);
    QVERIFY(!writtenMeanwhile);
    QCOMPARE(shown, refusal);
    QCOMPARE(focused, selected);
    QCOMPARE(selectedText, selected == "width" ? width : height);
    QCOMPARE(memoryOfGood, QString("The image takes 7.8 KB of memory"));
    QCOMPARE(QImage(path).size(), QSize(50, 40));
}

// Save As keeps the flake the window shows, with its tooth colours, and the number in the file
// makes that file again: vrin-render's file of the number at that size is the same, byte for
// byte (PNG, SVG, PDF) or pixel for pixel (BMP, which carries no number). A Turn typed after the
// Test Draw changes neither the flake kept nor its number. Copy Image's image and SVG are the
// same as vrin-render's at the BitMap Size.
void KeepTest::keptFilesAreWhatTheirNumberMakes_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<SettingsChange>("before");
    QTest::addColumn<SettingsChange>("after");
    const SettingsChange none = [](vrin::FlakeSettings&) {};
    const SettingsChange information = [](vrin::FlakeSettings& s) {
        s.Information.SetItemIndex(0);
        s.Turn.SetValue(7);
    };
    const SettingsChange noBackground = [](vrin::FlakeSettings& s) { s.BgColor.SetItemIndex(-1); };
    const SettingsChange edges = [](vrin::FlakeSettings& s) {
        s.Comb.SetValue(200);
        s.Core.SetValue(7);
        s.Color.SetValue(255);
        s.Turn.SetValue(59);
        s.BgColor.SetItemIndex(3);
    };
    const SettingsChange typedTurn = [](vrin::FlakeSettings& s) {
        s.Turn.SetValue(20);
        s.Color.SetValue(101);
        s.Information.SetItemIndex(0);
    };
    QTest::newRow("png, text on") << "png" << QSize(640, 480) << false << information << none;
    QTest::newRow("png, Turn typed") << "png" << QSize(333, 250) << false << none << typedTurn;
    QTest::newRow("png, transparent") << "png" << QSize(200, 150) << true << information << none;
    QTest::newRow("png, no BG Color") << "png" << QSize(160, 300) << false << noBackground << none;
    QTest::newRow("svg, Turn typed") << "svg" << QSize(320, 240) << false << none << typedTurn;
    QTest::newRow("svg, text on, transparent")
        << "svg" << QSize(500, 100) << true << information << none;
    QTest::newRow("pdf, edges") << "pdf" << QSize(100, 640) << false << edges << typedTurn;
    QTest::newRow("bmp, Turn typed") << "bmp" << QSize(64, 48) << false << information << typedTurn;
}

void KeepTest::keptFilesAreWhatTheirNumberMakes() {
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(bool, transparent);
    QFETCH(SettingsChange, before);
    QFETCH(SettingsChange, after);
    before(form().Settings());
    testDraw();
    const std::string number = form().CurrentFlakeNumber();
    QVERIFY(!number.empty());
    after(form().Settings());

    const QString path = QDir::current().filePath("kept." + format);
    {
        DialogAnswerer answerer(saveAsAnswers(path, size, transparent));
        trigger("Save As...");
        QCOMPARE(answerer.seen().size(), size_t(2));
    }
    const QByteArray expected = rendered(number, size, format, transparent);
    const std::string saved = ReadBytes(path.toStdString());
    if (format == "bmp") {
        QCOMPARE(FirstDifference(QImage::fromData(expected),
                                 QImage::fromData(QByteArray::fromStdString(saved))),
                 std::string());
    } else {
        QVERIFY(saved.find(number) != std::string::npos);
        QVERIFY2(QByteArray::fromStdString(saved) == expected,
                 qPrintable("kept." + format + " is not vrin-render's file of " +
                            QString::fromStdString(number)));
    }
    QCOMPARE(form().CurrentFlakeNumber(), number);

    // Copy Image at the BitMap Size: the image's pixels and the SVG document.
    form().Settings().BitmapSize.SetItemIndex(0);
    const QSize chosen(320, 240);
    trigger("Copy Image");
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(FirstDifference(QImage::fromData(rendered(number, chosen, "png", false)), copied),
             std::string());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime != nullptr && mime->hasFormat("image/svg+xml"));
    QVERIFY(mime->data("image/svg+xml") == rendered(number, chosen, "svg", false));
}

// Print... shows the preview of one page; cancelled, it prints nothing and shows no error.
void KeepTest::printPreview() {
    testDraw();
    int pages = 0;
    DialogAnswerer answerer({[this, &pages](QWidget* dialog) {
        QTest::qWait(100);
        if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
            pages = preview->pageCount();
        }
        screenshot(dialog, "vrin-print-preview.png");
        static_cast<QDialog*>(dialog)->reject();
    }});
    trigger("Print...");
    QTest::qWait(50);
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.seen()[0].className, QString("QPrintPreviewDialog"));
    QCOMPARE(pages, 1);
}

void KeepTest::longSave_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled: no file") << true;
    QTest::newRow("run to its end: the file of the number") << false;
}

// A large Save As runs off the window's thread: the window shows its progress, greys its
// controls and menu and still repaints; a Test Draw clicked and a shortcut pressed meanwhile
// never run, not even afterwards; Cancel leaves no file.
void KeepTest::longSave() {
    QFETCH(bool, cancel);
    // Two flakes: Back is on, and its shortcut would show the first.
    testDraw();
    testDraw();
    const size_t flakes = form().Flakes().Size();
    const std::string number = form().CurrentFlakeNumber();
    const QImage before = window().KeptDrawing().copy();
    const QStringList filesBefore = filesHere();
    const QString path = QDir::current().filePath("large.png");
    const QSize size(8000, 6000);

    PaintCounter counter(&window());
    bool seen = false, greyed = false, cancelShown = false;
    int paintsAtClick = -1, paintsServed = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* strip = window().WorkStrip();
        if (strip == nullptr || !strip->isVisible()) {
            return;
        }
        auto* cancelButton =
            strip->findChild<QPushButton*>(QString::fromLatin1(vrin::QtForm::WorkCancelName));
        if (!seen) {
            seen = true;
            greyed = !form_->controls().testDraw->isEnabled() &&
                     !menuAction(window(), "Back")->isEnabled();
            cancelShown = cancelButton->isVisible() && cancelButton->isEnabled();
            QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
            QTest::keyClick(&window(), Qt::Key_Left, Qt::AltModifier);
            paintsAtClick = counter.paints;
            window().update();
            return;
        }
        if (counter.paints > paintsAtClick && paintsServed == 0) {
            paintsServed = counter.paints - paintsAtClick;
            if (cancel) {
                cancelButton->click();
            }
        }
    });
    poll.start();
    {
        DialogAnswerer answerer(saveAsAnswers(path, size, false));
        trigger("Save As...");
    }
    poll.stop();
    QCoreApplication::processEvents();

    QVERIFY(seen);
    QVERIFY(greyed);
    QVERIFY(cancelShown);
    QVERIFY2(paintsServed > 0, "the window served no repaint while the save ran");
    QVERIFY(!window().WorkStrip()->isVisible());
    QVERIFY(form_->controls().testDraw->isEnabled());
    QVERIFY(menuAction(window(), "Back")->isEnabled());
    // Neither the click nor the shortcut ran, during the save or after it.
    QCOMPARE(form().Flakes().Size(), flakes);
    QCOMPARE(form().CurrentFlakeNumber(), number);
    QCOMPARE(FirstDifference(before, window().KeptDrawing()), std::string());
    if (cancel) {
        QCOMPARE(filesHere(), filesBefore);
        return;
    }
    QVERIFY(QByteArray::fromStdString(ReadBytes(path.toStdString())) ==
            rendered(number, size, "png", false));
}

void KeepTest::copyImageRunsAsLongWork_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled: the clipboard as it was") << true;
    QTest::newRow("run to its end: the image on the clipboard") << false;
}

// Copy Image draws off the window's thread as Save As does: the strip with its caption and
// Cancel, the controls and the menu greyed, a click and a shortcut given meanwhile dropped; a
// Cancel leaves the clipboard as it was.
void KeepTest::copyImageRunsAsLongWork() {
    QFETCH(bool, cancel);
    form_.reset();
    auto made = std::make_unique<HeldToolkit>();
    HeldToolkit& toolkit = *made;
    form_ = std::make_unique<TestForm>(std::move(made));
    QVERIFY(ShowAndWait(&window()));
    testDraw();
    testDraw();
    form().Settings().BitmapSize.SetItemIndex(4);
    const size_t flakes = form().Flakes().Size();
    const std::string number = form().CurrentFlakeNumber();
    QApplication::clipboard()->setText(QStringLiteral("kept before the copy"));

    bool seen = false, greyed = false, cancelShown = false;
    QString caption;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* strip = window().WorkStrip();
        if (seen || strip == nullptr || !strip->isVisible()) {
            return;
        }
        seen = true;
        auto* cancelButton =
            strip->findChild<QPushButton*>(QString::fromLatin1(vrin::QtForm::WorkCancelName));
        caption = strip->findChild<QLabel*>()->text();
        greyed = !form_->controls().testDraw->isEnabled() &&
                 !menuAction(window(), "Back")->isEnabled() &&
                 !menuAction(window(), "Copy Image")->isEnabled();
        cancelShown = cancelButton->isVisible() && cancelButton->isEnabled();
        QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
        QTest::keyClick(&window(), Qt::Key_Left, Qt::AltModifier);
        if (cancel) {
            cancelButton->click();
        }
        toolkit.Hold(false);
    });
    toolkit.Hold(true);
    poll.start();
    trigger("Copy Image");
    poll.stop();
    toolkit.Hold(false);
    QCoreApplication::processEvents();

    QVERIFY(seen);
    QCOMPARE(caption, QString("Copying the image"));
    QVERIFY(greyed);
    QVERIFY(cancelShown);
    QVERIFY(!window().WorkStrip()->isVisible());
    QVERIFY(form_->controls().testDraw->isEnabled());
    QVERIFY(menuAction(window(), "Back")->isEnabled());
    QCOMPARE(form().Flakes().Size(), flakes);
    QCOMPARE(form().CurrentFlakeNumber(), number);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime != nullptr);
    if (cancel) {
        QVERIFY(!mime->hasImage());
        QCOMPARE(mime->text(), QString("kept before the copy"));
        return;
    }
    QVERIFY(mime->hasImage());
    QVERIFY(mime->hasFormat("image/svg+xml"));
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(1600, 1200));
}

// The progress strip stays at the bottom of the drawing area, its full width, when the window is
// made larger and smaller while the work runs.
void KeepTest::workStripFollowsAResize() {
    form_.reset();
    auto made = std::make_unique<HeldToolkit>();
    HeldToolkit& toolkit = *made;
    form_ = std::make_unique<TestForm>(std::move(made));
    QVERIFY(ShowAndWait(&window()));
    testDraw();
    form().Settings().BitmapSize.SetItemIndex(0);
    const QSize sizes[] = {window().size() + QSize(160, 120), window().size() - QSize(60, 40)};
    size_t step = 0;
    bool seen = false;
    QRect wrong;
    QElapsedTimer waited;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* strip = window().WorkStrip();
        if (strip == nullptr || !strip->isVisible() || step == std::size(sizes)) {
            return;
        }
        if (!seen) {
            seen = true;
            waited.start();
            window().resize(sizes[0]);
            return;
        }
        const int areaWidth = window().width() - TForm1::PanelWidth;
        const QRect place = strip->geometry();
        const bool placed = window().size() == sizes[step] && place.left() == 0 &&
                            place.width() == areaWidth && place.bottom() == window().height() - 1;
        if (!placed) {
            if (waited.elapsed() > 30000) {
                wrong = place;
                step = std::size(sizes);
                toolkit.Hold(false);
            }
            return;
        }
        if (++step < std::size(sizes)) {
            waited.start();
            window().resize(sizes[step]);
        } else {
            toolkit.Hold(false);
        }
    });
    toolkit.Hold(true);
    poll.start();
    trigger("Copy Image");
    poll.stop();
    toolkit.Hold(false);

    QVERIFY(seen);
    QVERIFY2(wrong.isNull(), qPrintable(QStringLiteral("the strip stayed at %1,%2 %3 x %4")
                                            .arg(wrong.x())
                                            .arg(wrong.y())
                                            .arg(wrong.width())
                                            .arg(wrong.height())));
    QCOMPARE(step, std::size(sizes));
    QVERIFY(!window().WorkStrip()->isVisible());
}

// Before the first Test Draw the window shows no flake: Back is off, Flake Number... and About
// name none, and Save As keeps the start-up flake under its own number.
void KeepTest::beforeTheFirstDraw() {
    QVERIFY(!form().BackItem->Enabled());
    QVERIFY(!menuAction(window(), "Back")->isEnabled());
    QCOMPARE(form().Flakes().Size(), size_t(0));
    const std::string number = form().CurrentFlakeNumber();
    QVERIFY(!number.empty());

    QString shownNumber = "unread";
    {
        DialogAnswerer numberDialog({[&shownNumber](QWidget* dialog) {
            shownNumber = child<QLineEdit>(dialog, vrin::QtDialogs::CurrentNumberName)->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }});
        trigger("Flake Number...");
    }
    QCOMPARE(shownNumber, QString());

    QString about;
    {
        DialogAnswerer answerer({[&about](QWidget* dialog) {
            about = static_cast<QMessageBox*>(dialog)->text();
            static_cast<QDialog*>(dialog)->accept();
        }});
        trigger("About Vrin");
    }
    QVERIFY2(about.endsWith("\nnone yet (no flake has been drawn in the window)"),
             qPrintable(about));

    const QString path = QDir::current().filePath("start.png");
    {
        DialogAnswerer answerer(saveAsAnswers(path, QSize(120, 90), false));
        trigger("Save As...");
    }
    QVERIFY(QByteArray::fromStdString(ReadBytes(path.toStdString())) ==
            rendered(number, QSize(120, 90), "png", false));
    QVERIFY(!form().BackItem->Enabled());
}

void KeepTest::about() {
    testDraw();
    DialogAnswerer answerer({[this](QWidget* dialog) {
        screenshot(dialog, "vrin-about.png");
        static_cast<QDialog*>(dialog)->accept();
    }});
    trigger("About Vrin");
    QCOMPARE(answerer.seen().size(), size_t(1));
    QCOMPARE(answerer.seen()[0].title, QString("About Vrin"));
    const QString text = answerer.seen()[0].text;
    QVERIFY2(text.startsWith(QString("Vrin %1\n").arg(vrin::ProgramVersion)), qPrintable(text));
    QVERIFY2(text.contains("Licence: MIT"), qPrintable(text));
    QVERIFY2(text.endsWith("\n" + QString::fromStdString(form().CurrentFlakeNumber())),
             qPrintable(text));
}

QTEST_MAIN(KeepTest)
#include "KeepTest.moc"
