// SPDX-License-Identifier: MIT
// Start-up and close of the real window on an X server: the first start, a defaults file, bad
// files, storing at close, and the way out when the settings cannot be stored.
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "Files.h"
#include "Images.h"
#include "ModalWatcher.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"

using namespace vrin::test;

namespace {

const std::string DefaultsFile = DefaultSettingsBytes;

QRgb windowColor(QWidget& w) {
    return w.palette().color(QPalette::Window).rgb();
}

QRect drawingArea(TestForm& form) {
    return QRect(0, 0, form.window().width() - TForm1::PanelWidth, form.window().height());
}

QSize outerSize(TestForm& form) {
    return form.window().frameGeometry().size();
}

void clickButton(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void firstStartWithoutFile();
    void defaultsFileRunsNoRule();
    void badFile_data();
    void badFile();
    void storesAtClose_data();
    void storesAtClose();
    void unwritableFileAtClose();
};

void StartupTest::firstStartWithoutFile() {
    WorkingFolder folder;
    ModalWatcher watcher;
    TestForm form;

    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(Form1, &form.form());
    // The file holds the layout's defaults, written before the Comb rule ran.
    QCOMPARE(ReadBytes("VrinF.ini"), DefaultsFile);
    QCOMPARE(form->Settings().Core.Text(), std::string("3"));
    QCOMPARE(form->Settings().Core.MaxValue(), 3);
    QCOMPARE(outerSize(form), QSize(640, 480));
    QCOMPARE(Drawn, 1);
    QVERIFY(form.window().KeptDrawing().isNull());

    QVERIFY(ShowAndWait(&form.window()));
    // Centred on the 1280 x 1024 screen.
    QCOMPARE(form.window().frameGeometry().topLeft(), QPoint(320, 272));
    const QImage shown = GrabFromScreen(&form.window());
    QCOMPARE(PixelsOtherThan(shown, drawingArea(form), windowColor(form.window())), 0);
}

void StartupTest::defaultsFileRunsNoRule() {
    WorkingFolder folder;
    WriteBytes("VrinF.ini", DefaultsFile);
    ModalWatcher watcher;
    TestForm form;

    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(form->Settings().Core.Text(), std::string("7"));
    QCOMPARE(form->Settings().Core.MaxValue(), 10);
    QCOMPARE(outerSize(form), QSize(640, 480));
    QCOMPARE(Drawn, 1);
    QCOMPARE(ReadBytes("VrinF.ini"), DefaultsFile);

    QVERIFY(ShowAndWait(&form.window()));
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(form.controls().core->upButton(), Qt::LeftButton);
    }
    QCOMPARE(form->Settings().Core.Text(), std::string("10"));
}

void StartupTest::badFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<QString>("color");

    QTest::newRow("line 3 not a number")
        << false << QByteArray("5\r\n200\r\nabc\r\n7\r\n1\r\n1\r\n0\r\n")
        << "VrinF.ini, line 3: 'abc' is not a valid integer value."
        << "5"
        << "200";
    QTest::newRow("only one line")
        << false << QByteArray("10\n") << "VrinF.ini, line 2: '' is not a valid integer value."
        << "10"
        << "150";
    // The box shows the NUL escaped instead of ending the text there.
    QTest::newRow("a NUL in line 2") << false << QByteArray("5\r\n1\0005\r\n100\r\n", 13)
                                     << "VrinF.ini, line 2: '1\\x005' is not a valid integer value."
                                     << "5"
                                     << "150";
    QTest::newRow("a folder of that name: saving fails")
        << true << QByteArray() << "Cannot create file \"VrinF.ini\""
        << "0"
        << "150";
}

// The error box comes before the window; the window then shows at the layout's size with nothing
// drawn, and the first Save Bitmap draws a flake in the window first.
void StartupTest::badFile() {
    QFETCH(bool, folder);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(QString, turn);
    QFETCH(QString, color);

    WorkingFolder work;
    if (folder) {
        QVERIFY(QDir(QString::fromStdString(work.path())).mkdir("VrinF.ini"));
    } else {
        WriteBytes("VrinF.ini", content.toStdString());
    }
    ModalWatcher watcher;
    auto form = std::make_unique<TestForm>();
    watcher.setWatchedWindow(&form->window());

    QCOMPARE(watcher.boxes().size(), size_t(1));
    const SeenBox& box = watcher.boxes().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QCoreApplication::applicationName());
    QCOMPARE(box.title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
    QVERIFY(!form->window().isVisible());

    QCOMPARE(outerSize(*form), QSize(628, 480));
    QCOMPARE(Drawn, 0);
    QCOMPARE(QString::fromStdString(form->form().Settings().Turn.Text()), turn);
    QCOMPARE(QString::fromStdString(form->form().Settings().Color.Text()), color);
    // The Comb rule did not run.
    QCOMPARE(form->form().Settings().Core.Text(), std::string("7"));
    QCOMPARE(form->form().Settings().Core.MaxValue(), 10);
    QCOMPARE(QFileInfo(QString::fromStdString(work.file("VrinF.ini"))).isDir(), folder);

    QVERIFY(ShowAndWait(&form->window()));
    clickButton(form->controls().saveBitmap);
    QCOMPARE(Drawn, 1);
    QCOMPARE(form->window().KeptDrawing().size(), form->window().size());
    const QImage shown = GrabFromScreen(&form->window());
    QVERIFY(PixelsOtherThan(shown, drawingArea(*form), windowColor(form->window())) > 1000);
    form.reset();
}

void StartupTest::storesAtClose_data() {
    QTest::addColumn<bool>("byEndButton");
    QTest::addColumn<QByteArray>("colorLine");
    // End takes the focus first, so the typed Color is corrected before the settings are stored;
    // the close box moves no focus and stores the text as typed.
    QTest::newRow("End") << true << QByteArray("255");
    QTest::newRow("close box") << false << QByteArray("300");
}

void StartupTest::storesAtClose() {
    QFETCH(bool, byEndButton);
    QFETCH(QByteArray, colorLine);

    WorkingFolder work;
    WriteBytes("VrinF.ini", DefaultsFile);
    ModalWatcher watcher;
    TestForm form;
    QVERIFY(ShowAndWait(&form.window()));

    vrin::SpinLineEdit* color = form.controls().color->edit();
    color->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(color, "300");
    QCOMPARE(form->Settings().Color.Text(), std::string("300"));

    if (byEndButton) {
        clickButton(form.controls().end);
    } else {
        form.window().windowHandle()->close();
    }
    QVERIFY(!form.window().isVisible());
    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(ReadBytes("VrinF.ini"),
             "0\r\n" + colorLine.toStdString() + "\r\n100\r\n7\r\n1\r\n1\r\n0\r\n");
}

// While the file cannot be stored every close shows the error and the window stays; the box's
// second button ends without storing.
void StartupTest::unwritableFileAtClose() {
    WorkingFolder work;
    ModalWatcher watcher({"OK", "OK", "Close without saving"});
    TestForm form;
    watcher.setWatchedWindow(&form.window());
    QVERIFY(ShowAndWait(&form.window()));
    QVERIFY(QFile::remove(QString::fromStdString(work.file("VrinF.ini"))));
    QVERIFY(QDir(QString::fromStdString(work.path())).mkdir("VrinF.ini"));

    clickButton(form.controls().end);
    QCOMPARE(watcher.boxes().size(), size_t(1));
    QVERIFY(form.window().isVisible());
    form.window().windowHandle()->close();
    QCOMPARE(watcher.boxes().size(), size_t(2));
    QVERIFY(form.window().isVisible());
    // The window still works between the attempts.
    clickButton(form.controls().testDraw);
    QCOMPARE(form.window().KeptDrawing().size(), form.window().size());

    clickButton(form.controls().end);
    QCOMPARE(watcher.boxes().size(), size_t(3));
    QVERIFY(!form.window().isVisible());
    for (const SeenBox& box : watcher.boxes()) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, (QStringList{"OK", "Close without saving"}));
        QVERIFY2(box.text.startsWith("Cannot create file \"VrinF.ini\""), qPrintable(box.text));
        QVERIFY(box.mainWindowVisible);
    }
    QVERIFY(QFileInfo(QString::fromStdString(work.file("VrinF.ini"))).isDir());
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
