// The general error display: the box text, and the application object catching an exception that
// leaves an event handler, showing it in the error box, and going on.
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <stdexcept>

#include "ui/ErrorDisplay.h"
#include "base/Errors.h"
#include "WindowTestSupport.h"

namespace {

// A widget whose key handler fails with the text of the key.
class FailingWidget : public QWidget {
  protected:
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
    QCOMPARE(vrin::ErrorBoxText(message), shown);
}

void ErrorsTest::exceptionLeavingAnEventHandler_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("program failure") << int(Qt::Key_A) << "Stream write error.";
    QTest::newRow("anything else thrown") << int(Qt::Key_B) << "Unknown failure.";
}

void ErrorsTest::exceptionLeavingAnEventHandler() {
    QFETCH(int, key);
    QFETCH(QString, text);

    FailingWidget widget;
    vrintest::ModalWatcher watcher;
    QVERIFY(vrintest::showAndWait(&widget));
    QTest::keyClick(&widget, Qt::Key(key));
    QCOMPARE(watcher.boxes().size(), size_t(1));
    QCOMPARE(watcher.boxes()[0].text, text);
    QCOMPARE(watcher.boxes()[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes()[0].title, QCoreApplication::applicationName());
    QCOMPARE(watcher.boxes()[0].buttons, QStringList{"OK"});
    // The program goes on taking events.
    QTest::keyClick(&widget, Qt::Key_C);
    QCOMPARE(widget.keys, 1);
}

void ErrorsTest::runHandler() {
    vrintest::ModalWatcher watcher;
    int steps = 0;
    QVERIFY(!vrin::RunHandler([&] {
        ++steps;
        throw vrin::ConversionError("x");
        ++steps;
    }));
    QCOMPARE(steps, 1);
    QVERIFY(vrin::RunHandler([&] { ++steps; }));
    QCOMPARE(steps, 2);
    QCOMPARE(watcher.boxes().size(), size_t(1));
    QCOMPARE(watcher.boxes()[0].text, QString("'x' is not a valid integer value."));
}

int main(int argc, char** argv) {
    vrin::VrinApplication app(argc, argv);
    ErrorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorsTest.moc"
