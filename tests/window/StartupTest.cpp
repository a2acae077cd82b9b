// Start-up and close of the real window on an X server: the first start, a defaults file, bad
// files, storing at close, and the way out when the settings cannot be stored.
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "ui/ErrorDisplay.h"
#include "qt/SpinEntry.h"
#include "app/TForm1.h"
#include "WindowTestSupport.h"

using vrintest::ModalWatcher;
using vrintest::WorkFolder;

namespace {

const QByteArray DefaultsFile = "0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n";

QRgb windowColor(QWidget& w) {
    return w.palette().color(QPalette::Window).rgb();
}

QRect drawingArea(TForm1& form) {
    return QRect(0, 0, form.clientWidth() - TForm1::PanelWidth, form.clientHeight());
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
    WorkFolder folder;
    ModalWatcher watcher;
    TForm1 form;

    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(Form1, &form);
    // The file holds the layout's defaults, written before the Comb rule ran.
    QCOMPARE(folder.read("VrinF.ini"), DefaultsFile);
    QCOMPARE(form.settings().Core.Text(), std::string("3"));
    QCOMPARE(form.settings().Core.MaxValue(), 3);
    QCOMPARE(form.outerSize(), QSize(640, 480));
    QCOMPARE(Drawn, 1);
    QVERIFY(form.keptDrawing().isNull());

    QVERIFY(vrintest::showAndWait(&form));
    // Centred on the 1280 x 1024 screen.
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(320, 272));
    const QImage shown = vrintest::grabFromScreen(&form);
    QCOMPARE(vrintest::pixelsOtherThan(shown, drawingArea(form), windowColor(form)), 0);
}

void StartupTest::defaultsFileRunsNoRule() {
    WorkFolder folder;
    folder.write("VrinF.ini", DefaultsFile);
    ModalWatcher watcher;
    TForm1 form;

    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(form.settings().Core.Text(), std::string("7"));
    QCOMPARE(form.settings().Core.MaxValue(), 10);
    QCOMPARE(form.outerSize(), QSize(640, 480));
    QCOMPARE(Drawn, 1);
    QCOMPARE(folder.read("VrinF.ini"), DefaultsFile);

    QVERIFY(vrintest::showAndWait(&form));
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(form.SpinEdit4->upButton(), Qt::LeftButton);
    }
    QCOMPARE(form.settings().Core.Text(), std::string("10"));
}

void StartupTest::badFile_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<QString>("color");

    QTest::newRow("line 3 not a number")
        << false << QByteArray("5\r\n200\r\nabc\r\n7\r\n1\r\n1\r\n0\r\n")
        << "'abc' is not a valid integer value."
        << "5"
        << "200";
    QTest::newRow("only one line")
        << false << QByteArray("10\n") << "'' is not a valid integer value."
        << "10"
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

    WorkFolder work;
    if (folder) {
        QVERIFY(QDir(work.path()).mkdir("VrinF.ini"));
    } else {
        work.write("VrinF.ini", content);
    }
    ModalWatcher watcher;
    auto form = std::make_unique<TForm1>();
    watcher.setWatchedWindow(form.get());

    QCOMPARE(watcher.boxes().size(), size_t(1));
    const vrintest::SeenBox& box = watcher.boxes().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QCoreApplication::applicationName());
    QCOMPARE(box.title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
    QVERIFY(!form->isVisible());

    QCOMPARE(form->outerSize(), QSize(628, 480));
    QCOMPARE(Drawn, 0);
    QCOMPARE(QString::fromStdString(form->settings().Turn.Text()), turn);
    QCOMPARE(QString::fromStdString(form->settings().Color.Text()), color);
    // The Comb rule did not run.
    QCOMPARE(form->settings().Core.Text(), std::string("7"));
    QCOMPARE(form->settings().Core.MaxValue(), 10);
    QCOMPARE(QFileInfo(work.file("VrinF.ini")).isDir(), folder);

    QVERIFY(vrintest::showAndWait(form.get()));
    clickButton(form->Button2);
    QCOMPARE(Drawn, 1);
    QCOMPARE(form->keptDrawing().size(), form->size());
    const QImage shown = vrintest::grabFromScreen(form.get());
    QVERIFY(vrintest::pixelsOtherThan(shown, drawingArea(*form), windowColor(*form)) > 1000);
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

    WorkFolder work;
    work.write("VrinF.ini", DefaultsFile);
    ModalWatcher watcher;
    TForm1 form;
    QVERIFY(vrintest::showAndWait(&form));

    vrin::SpinLineEdit* color = form.SpinEdit2->edit();
    color->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(color, "300");
    QCOMPARE(form.settings().Color.Text(), std::string("300"));

    if (byEndButton) {
        clickButton(form.Button6);
    } else {
        form.windowHandle()->close();
    }
    QVERIFY(!form.isVisible());
    QCOMPARE(watcher.boxes().size(), size_t(0));
    QCOMPARE(work.read("VrinF.ini"), "0\r\n" + colorLine + "\r\n100\r\n7\r\n1\r\n1\r\n0\r\n");
}

// While the file cannot be stored every close shows the error and the window stays; the box's
// second button ends without storing.
void StartupTest::unwritableFileAtClose() {
    WorkFolder work;
    ModalWatcher watcher({"OK", "OK", "Close without saving"});
    TForm1 form;
    watcher.setWatchedWindow(&form);
    QVERIFY(vrintest::showAndWait(&form));
    QVERIFY(QFile::remove(work.file("VrinF.ini")));
    QVERIFY(QDir(work.path()).mkdir("VrinF.ini"));

    clickButton(form.Button6);
    QCOMPARE(watcher.boxes().size(), size_t(1));
    QVERIFY(form.isVisible());
    form.windowHandle()->close();
    QCOMPARE(watcher.boxes().size(), size_t(2));
    QVERIFY(form.isVisible());
    // The window still works between the attempts.
    clickButton(form.Button1);
    QCOMPARE(form.keptDrawing().size(), form.size());

    clickButton(form.Button6);
    QCOMPARE(watcher.boxes().size(), size_t(3));
    QVERIFY(!form.isVisible());
    for (const vrintest::SeenBox& box : watcher.boxes()) {
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, (QStringList{"OK", "Close without saving"}));
        QVERIFY2(box.text.startsWith("Cannot create file \"VrinF.ini\""), qPrintable(box.text));
        QVERIFY(box.mainWindowVisible);
    }
    QVERIFY(QFileInfo(work.file("VrinF.ini")).isDir());
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
