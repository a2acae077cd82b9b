// SPDX-License-Identifier: MIT
// Print through the real window against a print server that takes the connection and never
// answers: the window keeps repainting and taking input, a second Print is refused as printing in
// progress, the hand-over gives up with a printer error, and a close asked for meanwhile stores
// the settings and closes the window once the hand-over has ended.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

#include "Files.h"
#include "ModalWatcher.h"
#include "PrintServer.h"
#include "SilentServer.h"
#include "TestForm.h"
#include "WorkingFolder.h"
#include "qt/PrintLoader.h"
#include "qt/PrintSpooler.h"
#include "qt/QtPrinter.h"

namespace vrin::test {
namespace {

using namespace std::chrono_literals;

// Counts the window's paint events that arrive while the printer object is busy.
class PaintsWhilePrinting : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && Printer().Printing()) {
            ++count;
        }
        return false;
    }
};

// Runs `action` once, from the first timer tick at which the printer object is busy; timer
// ticks come only while the window's events are being dispatched.
class WhilePrinting {
  public:
    explicit WhilePrinting(std::function<void()> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!done_ && Printer().Printing()) {
                done_ = true;
                action_();
            }
        });
        timer_.start(20);
    }
    bool done() const { return done_; }

  private:
    std::function<void()> action_;
    bool done_ = false;
    QTimer timer_;
};

class PrintHandOverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int testsInThisProcess = 0;
        ASSERT_EQ(++testsInThisProcess, 1) << "run one printing test per process (ctest does)";
        server = std::make_unique<PrintServer>();
        server->addQueue(QStringLiteral("Vrin-Test"), true);
        // The window prints with the printer object linked in here, which the tests watch.
        UsePrinting(LinkedPrinting());
        SetPrintServerTimeout(1500ms);
        form = std::make_unique<TestForm>();
        form->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->window()));
        form->window().installEventFilter(&paints);
    }

    // From now on the print server is one that never answers.
    void GoSilent() { qputenv("CUPS_SERVER", silent.address()); }

    // Clicks Print, answering every box with OK, and returns when the command has ended.
    void ClickPrint() { QTest::mouseClick(form->controls().print, Qt::LeftButton); }

    bool WaitUntilClosed() {
        QElapsedTimer timer;
        timer.start();
        while (form->window().isVisible() && timer.elapsed() < 10000) {
            QTest::qWait(20);
        }
        return !form->window().isVisible();
    }

    std::unique_ptr<PrintServer> server;
    SilentServer silent;
    WorkingFolder folder;
    std::unique_ptr<TestForm> form;
    PaintsWhilePrinting paints;
};

TEST_F(PrintHandOverTest, ASilentServerAtTheHandOverLeavesTheWindowWorkingAndEndsInAnError) {
    // The printer is chosen while the server answers; then it falls silent.
    Printer().SetOrientation(QPageLayout::Landscape);
    GoSilent();
    ModalWatcher boxes({"OK"}, &form->window());
    bool visibleAfterClose = false;
    WhilePrinting meanwhile([&] {
        form->window().update();
        QTest::mouseClick(form->controls().print, Qt::LeftButton);
        form->form().Settings().Turn.SetValue(17);
        form->window().close();
        visibleAfterClose = form->window().isVisible();
    });

    ClickPrint();

    ASSERT_TRUE(meanwhile.done()) << "the window dispatched no events during the hand-over";
    EXPECT_GT(paints.count, 0) << "no repaint during the hand-over";
    EXPECT_GE(silent.connections(), 1);
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Confirm"));
    EXPECT_EQ(boxes.boxes()[2].text.toStdString(), "Printing in progress.");
    const QString expected = QStringLiteral("The printing system did not accept the print job. "
                                            "The print server \"%1\" did not answer within "
                                            "1.5 seconds.")
                                 .arg(QString::fromLatin1(silent.address()));
    EXPECT_EQ(boxes.boxes()[3].text.toStdString(), expected.toStdString());
    EXPECT_EQ(boxes.boxes()[3].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.boxes()[3].mainWindowVisible) << "the window closed before the outcome";
    EXPECT_FALSE(Printer().Printing());

    // The close waited for the hand-over, then stored the settings as they were at its end.
    EXPECT_TRUE(visibleAfterClose);
    ASSERT_TRUE(WaitUntilClosed());
    EXPECT_EQ(ReadBytes("VrinF.ini").rfind("17\r\n", 0), 0u) << ReadBytes("VrinF.ini");
    EXPECT_TRUE(server->jobs().empty()) << "a job reached the answering server";
}

TEST_F(PrintHandOverTest, ASilentServerAtTheFirstPrintIsNoDefaultPrinter) {
    GoSilent();
    ModalWatcher boxes({"OK"}, &form->window());
    WhilePrinting meanwhile([&] { form->window().update(); });

    ClickPrint();

    ASSERT_TRUE(meanwhile.done()) << "the window dispatched no events while the printer was chosen";
    EXPECT_GT(paints.count, 0);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text.toStdString(),
              QStringLiteral("There is no default printer currently selected. The print server "
                             "\"%1\" did not answer within 1.5 seconds.")
                  .arg(QString::fromLatin1(silent.address()))
                  .toStdString());
    EXPECT_FALSE(Printer().Printing());
    EXPECT_TRUE(Printer().PrinterName().isEmpty());
}

} // namespace
} // namespace vrin::test
