// SPDX-License-Identifier: MIT
// Print...: the preview, the desktop's print dialog, and the page handed to the chosen queue by
// our own hand-over, so that a queue that turns the job down is an error, never a silent loss.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMetaObject>
#include <QSpinBox>

#include "DialogAnswerer.h"
#include "PdfPage.h"
#include "PrintTestSupport.h"
#include "qt/PrintDialog.h"

namespace vrin::test {
namespace {

// The preview's Print, then the print dialog's OK with `copies` copies.
std::vector<DialogAnswerer::Answer> PrintFromThePreview(int copies) {
    // One answer per dialog, in the order they come up: the preview first, then the print dialog
    // that its Print opens.
    return {[](QWidget* preview) {
                for (QAction* action : preview->findChildren<QAction*>()) {
                    if (action->text() == QLatin1String("Print")) {
                        // Queued, so this answer returns before Print starts; a direct trigger
                        // would run the print dialog's modal loop inside the answer to the
                        // preview.
                        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                        return;
                    }
                }
                ADD_FAILURE() << "the preview has no Print";
                // Closes the preview after the failure is recorded, so that its modal loop ends
                // and the test can finish.
                static_cast<QDialog*>(preview)->reject();
            },
            [copies](QWidget* dialog) {
                auto* box = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
                ASSERT_NE(box, nullptr) << "the print dialog has no copies";
                box->setValue(copies);
                // Called by name because the answer holds only a QWidget, and queued so that the
                // dialog closes after this answer has returned.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }};
}

// The page: Sky Blue all over its printable area.
void FillPage(Surface& surface, int32_t width, int32_t height) {
    // Colours are written blue, green, red: 0xFFAA00 is blue 255, green 170, red 0. Pen and brush
    // match, so the rectangle's outline does not show as a border.
    surface.SetPenColor(0xFFAA00);
    surface.SetBrushColor(0xFFAA00);
    surface.Rectangle(0, 0, width, height);
}

using PrintDialogTest = PrintTest;

TEST_F(PrintDialogTest, OKHandsTheLandscapePageWithItsCopiesToTheChosenQueue) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    // Must exist before the call below, which does not return until its dialogs have been
    // answered.
    DialogAnswerer answerer(PrintFromThePreview(2));
    EXPECT_TRUE(PrintWithPreview(nullptr, "Vrin", ui::Orientation::Landscape, FillPage));
    ASSERT_GE(answerer.seen().size(), 2u);
    EXPECT_EQ(answerer.seen()[0].className, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_EQ(answerer.seen()[1].className, QStringLiteral("QPrintDialog"));

    // Two copies are still one job holding one page; the number travels as the job's copies
    // attribute, checked below.
    ASSERT_EQ(server->jobs().size(), 1u);
    const ServerJob job = server->waitUntilFinished(server->jobs()[0].id);
    // In IPP, job state 9 is completed and orientation 4 is landscape.
    EXPECT_EQ(job.state, 9) << "the job did not complete";
    EXPECT_EQ(job.title, "Vrin");
    EXPECT_EQ(job.orientation, 4) << "the job is not marked landscape";
    const PdfInfo received = ReadPdfInfo(server->documentFile(job.id));
    EXPECT_EQ(received.pages, 1);
    EXPECT_GT(received.width, received.height) << "the page sent is not landscape";
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.sides, "one-sided");
}

TEST_F(PrintDialogTest, AQueueThatRejectsJobsIsAnErrorOnceTheDialogHasClosed) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    // The queue stays installed and the default, so the dialog can still choose it; the reason
    // given here has to come back in the error text.
    server->client(
        QStringLiteral("cupsreject"),
        {QStringLiteral("-r"), QStringLiteral("Maintenance"), QStringLiteral("Vrin-Test")});
    DialogAnswerer answerer(PrintFromThePreview(1));
    const std::optional<PrinterError> error = PrinterFailure(
        [] { PrintWithPreview(nullptr, "Vrin", ui::Orientation::Landscape, FillPage); });
    ASSERT_TRUE(error) << "the refused job was taken for printed";
    EXPECT_EQ(error->GetKind(), PrinterError::Kind::JobRefused);
    EXPECT_NE(std::string(error->what()).find("is not accepting jobs (Maintenance)"),
              std::string::npos)
        << error->what();
    EXPECT_TRUE(server->jobs().empty());
}

} // namespace
} // namespace vrin::test
