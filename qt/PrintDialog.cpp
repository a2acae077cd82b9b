// SPDX-License-Identifier: MIT
#include "qt/PrintDialog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <exception>
#include <vector>

#include "base/Errors.h"
#include "qt/PainterSurface.h"
#include "qt/PrintPage.h"
#include "qt/PrintSpooler.h"
#include "qt/ServerTalk.h"

namespace vrin {

namespace {

// The page drawn on a device whose size is its printable area: a preview page, a PDF file.
void DrawPage(QPaintDevice& device, int32_t width, int32_t height, const ui::PageDrawing& draw) {
    PainterSurface surface;
    surface.SetDevice(&device);
    if (!surface.Begin()) {
        throw PrinterError(PrinterError::Kind::InvalidPrinter, "The page cannot be opened");
    }
    draw(surface, width, height);
    if (!surface.Finish()) {
        throw PrinterError(PrinterError::Kind::InvalidPrinter,
                           "The page could not be written completely");
    }
    surface.SetDevice(nullptr);
}

// The preview draws its pages on pictures of its own; the print dialog's OK hands over the
// printer itself.
bool IsPreviewPage(QPrinter& printer) {
    const QPaintEngine* engine = printer.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Picture;
}

// What the print dialog chose, as CUPS options: paper, orientation, copies, sides, grey.
std::vector<JobOption> ChosenOptions(const QPrinter& printer) {
    std::vector<JobOption> options;
    const QPageLayout layout = printer.pageLayout();
    if (layout.pageSize().id() != QPageSize::Custom) {
        options.push_back({"media", layout.pageSize().key().toStdString()});
    }
    if (layout.orientation() == QPageLayout::Landscape) {
        options.push_back({"orientation-requested", "4"});
    }
    if (printer.copyCount() > 1) {
        options.push_back({"copies", std::to_string(printer.copyCount())});
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.push_back({"sides", "one-sided"});
        break;
    case QPrinter::DuplexLongSide:
        options.push_back({"sides", "two-sided-long-edge"});
        break;
    case QPrinter::DuplexShortSide:
        options.push_back({"sides", "two-sided-short-edge"});
        break;
    case QPrinter::DuplexAuto: // the queue's own choice
        break;
    }
    if (printer.colorMode() == QPrinter::GrayScale) {
        options.push_back({"print-color-mode", "monochrome"});
    }
    return options;
}

// The page as a PDF of the layout and resolution the dialog chose, handed to the chosen queue
// through libcups, whose answer is checked: Qt's own CUPS engine ignores it, so a stopped or
// rejecting queue would lose the page without a word. Throws PrinterError as the Print button's
// job does.
void PrintOnQueue(QPrinter& printer, const std::string& title, const ui::PageDrawing& draw) {
    PrintPage page(printer.printerName(), printer.pageLayout(), printer.resolution(),
                   QString::fromStdString(title));
    DrawPage(page.Writer(), page.Writer().width(), page.Writer().height(), draw);
    page.Close(true);
    const std::vector<JobOption> options = ChosenOptions(printer);
    RunWhileDispatching([&] {
        SubmitPdfJob(printer.printerName().toStdString(), page.Path().toStdString(), title,
                     options);
    });
}

} // namespace

// The preview draws the page each time it needs one, and the print dialog's OK prints it. A
// failure while a page is drawn or handed over is held until the dialog has closed: it must not
// pass through Qt's signal.
bool PrintWithPreview(QWidget* parent, const std::string& title, ui::Orientation orientation,
                      const ui::PageDrawing& draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(title));
    printer.setCreator(QStringLiteral("Vrin"));
    printer.setPageOrientation(orientation == ui::Orientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Print"));
    std::exception_ptr failure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&title, &draw, &failure](QPrinter* page) {
                         if (failure) {
                             return;
                         }
                         try {
                             // A printer of the print system gets the page through our own
                             // hand-over; a file chosen in the dialog is Qt's to write.
                             if (!IsPreviewPage(*page) &&
                                 page->outputFormat() == QPrinter::NativeFormat) {
                                 PrintOnQueue(*page, title, draw);
                                 return;
                             }
                             DrawPage(*page, page->width(), page->height(), draw);
                         } catch (...) {
                             failure = std::current_exception();
                         }
                     });
    const bool printed = preview.exec() == QDialog::Accepted;
    if (failure) {
        std::rethrow_exception(failure);
    }
    return printed;
}

} // namespace vrin
