// SPDX-License-Identifier: MIT
// The general error display: the box text, and the application object catching an exception that
// leaves an event handler, showing it in the error box, and going on.
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "ModalWatcher.h"
#include "Screen.h"
#include "base/Errors.h"
#include "qt/ErrorBox.h"
#include "qt/QtToolkit.h"
#include "ui/ErrorDisplay.h"

namespace {

// A widget whose key handler fails with the text of the key.
class FailingWidget : public QWidget {
  protected:
    // A throws one of the program's own errors, B a plain int that is no std::exception. Other
    // keys are counted, which shows whether the widget still gets events after a failure.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_A) {
            throw vrin::StreamWriteError();
        }
        if (event->key() == Qt::Key_B) {
            throw 42;
        }
        ++keys;
    }

  public:
    int keys = 0;
};

} // namespace

class ErrorsTest : public QObject {
    Q_OBJECT

  private slots:
    void errorBoxText_data();
    void errorBoxText();
    void exceptionLeavingAnEventHandler_data();
    void exceptionLeavingAnEventHandler();
    void runHandler();
};

// A full stop is added after a letter, digit, quote or double-byte character, but not after a full
// stop or closing bracket, and an empty message stays empty.
void ErrorsTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("digit") << "List index out of bounds 5"
                           << "List index out of bounds 5.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("bracket") << "List index out of bounds (-1)"
                             << "List index out of bounds (-1)";
    QTest::newRow("quote") << "'' is not a valid integer value"
                           << "'' is not a valid integer value.";
    QTest::newRow("double-byte") << QString("ファイル") << QString("ファイル.");
    QTest::newRow("empty") << ""
                           << "";
}

void ErrorsTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(vrin::ui::ErrorBoxText(message.toStdString())), shown);
}

void ErrorsTest::exceptionLeavingAnEventHandler_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("program failure") << int(Qt::Key_A) << "Stream write error.";
    // An int carries no message, so the box falls back to a fixed text.
    QTest::newRow("anything else thrown") << int(Qt::Key_B) << "Unknown failure.";
}

void ErrorsTest::exceptionLeavingAnEventHandler() {
    QFETCH(int, key);
    QFETCH(QString, text);

    FailingWidget widget;
    // Must be in place before the key is sent, since the box opens while that key is still being
    // handled.
    vrin::test::ModalWatcher watcher;
    QVERIFY(vrin::test::ShowAndWait(&widget));
    QTest::keyClick(&widget, Qt::Key(key));
    QCOMPARE(watcher.boxes().size(), size_t(1));
    QCOMPARE(watcher.boxes()[0].text, text);
    QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes()[0].title, QCoreApplication::applicationName());
    QCOMPARE(watcher.boxes()[0].buttons, QStringList{"OK"});
    // The program goes on taking events.
    QTest::keyClick(&widget, Qt::Key_C);
    // Only C reaches the counter; the earlier A or B threw before it.
    QCOMPARE(widget.keys, 1);
}

// RunHandler returns false when the handler threw and true when it ran through.
void ErrorsTest::runHandler() {
    vrin::test::ModalWatcher watcher;
    vrin::QtToolkit toolkit;
    int steps = 0;
    QVERIFY(!vrin::ui::RunHandler(toolkit, [&] {
        ++steps;
        throw vrin::ConversionError("x");
        // Never reached: steps staying at 1 shows that the throw ended the handler.
        ++steps;
    }));
    QCOMPARE(steps, 1);
    QVERIFY(vrin::ui::RunHandler(toolkit, [&] { ++steps; }));
    QCOMPARE(steps, 2);
    // Still the one box of the failed run; the successful run adds none.
    QCOMPARE(watcher.boxes().size(), size_t(1));
    // The error puts quotes and wording around "x", and the box adds the full stop.
    QCOMPARE(watcher.boxes()[0].text, QString("'x' is not a valid integer value."));
}

// Written out instead of QTEST_MAIN because the application object must be VrinApplication, which
// catches what leaves an event handler. It is created first, as widgets need an application
// object.
int main(int argc, char** argv) {
    vrin::VrinApplication app(argc, argv);
    ErrorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorsTest.moc"
