// SPDX-License-Identifier: MIT
// The Print button of the real main window with the real confirmation box, against a private
// CUPS server: Test Draw first while nothing is drawn, then the question; only OK prints. The
// printing comes from the print module, loaded as the program loads it; without the module, OK
// says that printing is not available.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "PrintServer.h"
#include "TestForm.h"
#include "WorkingFolder.h"
#include "app/TForm1.h"
#include "qt/PrintLoader.h"

namespace vrin::test {
namespace {

// What one modal box showed, and the state of the window's flake at that moment.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int32_t drawn = 0;
    ArmProfile profile;
};

// Answers every modal message box as it comes up: the confirmation box with `answer`, any other
// box (the error box) with its default button; records each one.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::function<void(QMessageBox&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    const std::vector<SeenBox>& boxes() const { return boxes_; }

  private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) {
            return;
        }
        box->setProperty("answered", true);
        boxes_.push_back({box->windowTitle(), box->text(), box->icon(), Drawn, Profile});
        if (box->windowTitle() == QStringLiteral("Confirm")) {
            answer_(*box);
        } else {
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

    std::function<void(QMessageBox&)> answer_;
    std::vector<SeenBox> boxes_;
    QTimer timer_;
};

struct Answer {
    const char* name;
    std::function<void(QMessageBox&)> give;
    bool prints;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

const Answer Answers[] = {
    {"Ok", [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton); },
     true},
    {"Cancel",
     [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Cancel), Qt::LeftButton); },
     false},
    {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
    {"CloseBox", [](QMessageBox& b) { b.close(); }, false},
};

class PrintButtonTest : public ::testing::TestWithParam<Answer> {
  protected:
    void SetUp() override {
        static int testsInThisProcess = 0;
        ASSERT_EQ(++testsInThisProcess, 1) << "run one printing test per process (ctest does)";
        server = std::make_unique<PrintServer>();
        if (withModule) {
            UsePrinting(LoadPrintModule(QStringLiteral(VRIN_PRINT_MODULE)));
        }
        form = std::make_unique<TestForm>();
        form->window().show();
    }
    void TearDown() override { form.reset(); }

    bool withModule = true;

    void ClickPrint() { QTest::mouseClick(form->controls().print, Qt::LeftButton); }

    std::unique_ptr<PrintServer> server;
    WorkingFolder folder;
    std::unique_ptr<TestForm> form;
};

// With a flake drawn, only OK prints, and the page keeps the flake's profile.
TEST_P(PrintButtonTest, OnlyOkPrintsTheCurrentFlake) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    ASSERT_EQ(Drawn, 1);
    const ArmProfile before = Profile;
    const int requestsBefore = server->requestCount();
    ASSERT_GT(requestsBefore, 0) << "the server's access log records no requests";

    BoxAnswerer answerer(GetParam().give);
    ClickPrint();
    const int requestsAfter = server->requestCount();

    ASSERT_EQ(answerer.boxes().size(), 1u)
        << "an error box came up: " << answerer.boxes().back().text.toStdString();
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Confirm"));
    EXPECT_TRUE(Profile == before) << "Print made a new profile";
    const std::vector<ServerJob> jobs = server->jobs();
    if (GetParam().prints) {
        ASSERT_EQ(jobs.size(), 1u);
        const ServerJob job = server->waitUntilFinished(jobs[0].id);
        EXPECT_EQ(job.title, "Vrin000");
        EXPECT_EQ(job.state, 9);
    } else {
        EXPECT_TRUE(jobs.empty());
        EXPECT_EQ(requestsAfter, requestsBefore) << "the printing system was asked";
    }
}

// While nothing is drawn, Print draws first, before the question, even when the answer is no;
// without any printer a declined Print shows nothing and a confirmed one the missing printer.
TEST_P(PrintButtonTest, WithoutAPrinterTestDrawsFirstAndOnlyOkReportsTheMissingPrinter) {
    Drawn = 0;
    const ArmProfile before = Profile;

    BoxAnswerer answerer(GetParam().give);
    ClickPrint();

    ASSERT_FALSE(answerer.boxes().empty());
    const SeenBox& question = answerer.boxes()[0];
    EXPECT_EQ(question.title, QStringLiteral("Confirm"));
    EXPECT_EQ(question.drawn, 1) << "no Test Draw before the question";
    EXPECT_FALSE(question.profile == before) << "no new profile before the question";
    EXPECT_EQ(Drawn, 1);
    if (GetParam().prints) {
        ASSERT_EQ(answerer.boxes().size(), 2u);
        EXPECT_EQ(answerer.boxes()[1].icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.boxes()[1].text,
                  QStringLiteral(
                      "There is no default printer currently selected. No printer is installed."));
    } else {
        EXPECT_EQ(answerer.boxes().size(), 1u)
            << "a declined Print showed: " << answerer.boxes().back().text.toStdString();
    }
}

// A test program has no print module in its folder, so the module is missing as it is where an
// installed program lost it: only OK tries to load it, and the error box says why it failed.
class PrintWithoutModuleTest : public PrintButtonTest {
  protected:
    void SetUp() override {
        withModule = false;
        PrintButtonTest::SetUp();
    }
};

TEST_P(PrintWithoutModuleTest, OnlyOkReportsThatPrintingIsNotAvailable) {
    const QString missing = PrintModulePath();
    ASSERT_FALSE(QFileInfo::exists(missing)) << missing.toStdString();
    server->addQueue(QStringLiteral("Vrin-Test"), true);

    BoxAnswerer answerer(GetParam().give);
    ClickPrint();

    ASSERT_FALSE(answerer.boxes().empty());
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Confirm"));
    if (GetParam().prints) {
        ASSERT_EQ(answerer.boxes().size(), 2u);
        EXPECT_EQ(answerer.boxes()[1].icon, QMessageBox::Critical);
        const QString text = answerer.boxes()[1].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Printing is not available. Cannot load "
                                                   "library ") +
                                    missing))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("No such file"))) << text.toStdString();
    } else {
        EXPECT_EQ(answerer.boxes().size(), 1u);
    }
    EXPECT_TRUE(server->jobs().empty());
    EXPECT_TRUE(form->window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintWithoutModuleTest, ::testing::ValuesIn(Answers),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Answers, PrintButtonTest, ::testing::ValuesIn(Answers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin::test
