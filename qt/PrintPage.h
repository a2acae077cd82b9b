// SPDX-License-Identifier: MIT
// A print job's page: a PDF file of a printer's layout and resolution in a temporary folder of
// its own, removed with the object, and the check that it was written to its end. The Print
// button's printer object and Print... both hand such a page to the spooler.
#pragma once

#include <QPageLayout>
#include <QPdfWriter>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace vrin {

class PrintPage {
  public:
    // Throws PrinterError InvalidPrinter where no folder can be made for the page, NotSupported
    // where the layout of `printerName` cannot be used.
    PrintPage(const QString& printerName, const QPageLayout& layout, int resolution,
              const QString& title);

    QPdfWriter& Writer() { return *writer_; }
    const QPdfWriter& Writer() const { return *writer_; }
    const QString& Path() const { return path_; }

    // Ends the writing. Throws PrinterError InvalidPrinter where the page was not drawn to its
    // end (`drawn` false) or its file stops short, as a full disk leaves it.
    void Close(bool drawn);

  private:
    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<QPdfWriter> writer_;
};

// `text` in double quotes, as the printing errors name printers, folders and files.
std::string Quoted(const QString& text);

} // namespace vrin
