#include "qt/PrintDialog.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <exception>

#include "base/Errors.h"
#include "qt/PainterSurface.h"

namespace vrin {

// The preview draws the page each time it needs one, and the print dialog's OK prints it. A
// failure while a page is drawn is held until the dialog has closed: it must not pass through
// Qt's signal.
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
                     [&draw, &failure](QPrinter* page) {
                         if (failure) {
                             return;
                         }
                         try {
                             PainterSurface surface;
                             surface.SetDevice(page);
                             if (!surface.Begin()) {
                                 throw PrinterError(PrinterError::Kind::InvalidPrinter,
                                                    "The page cannot be opened");
                             }
                             draw(surface, page->width(), page->height());
                             if (!surface.Finish()) {
                                 throw PrinterError(PrinterError::Kind::InvalidPrinter,
                                                    "The page could not be written completely");
                             }
                             surface.SetDevice(nullptr);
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
