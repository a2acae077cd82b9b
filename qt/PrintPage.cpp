// SPDX-License-Identifier: MIT
#include "qt/PrintPage.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include "base/Errors.h"

namespace vrin {

namespace {

// A PDF whose writing stopped early (a full disk) lacks the end-of-file marker.
bool complete(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 size = file.size();
    // Only the end is read: a file of 1000 bytes is read from offset 936, one of 40 bytes from its
    // start.
    const qint64 tail = std::min<qint64>(size, 64);
    // An empty file, or one under 6 bytes, counts as incomplete without being read.
    if (tail < 6 || !file.seek(size - tail)) {
        return false;
    }
    return file.read(tail).contains("%%EOF");
}

} // namespace

std::string Quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

PrintPage::PrintPage(const QString& printerName, const QPageLayout& layout, int resolution,
                     const QString& title)
    : folder_(QDir::temp().filePath(QStringLiteral("vrin-print-XXXXXX"))) {
    using Kind = PrinterError::Kind;
    if (!folder_.isValid()) {
        throw PrinterError(Kind::InvalidPrinter, "Cannot create a folder for the page in " +
                                                     Quoted(QDir::tempPath()) + ": " +
                                                     folder_.errorString().toStdString());
    }
    path_ = folder_.filePath(QStringLiteral("page.pdf"));
    // The writer's file lies inside folder_, which is declared first and so destroyed last: the
    // writer is gone before the folder is removed.
    writer_ = std::make_unique<QPdfWriter>(path_);
    writer_->setResolution(resolution);
    if (!writer_->setPageLayout(layout)) {
        throw PrinterError(Kind::NotSupported,
                           "The page settings of " + Quoted(printerName) + " cannot be used");
    }
    writer_->setTitle(title);
    writer_->setCreator(QStringLiteral("Vrin"));
}

void PrintPage::Close(bool drawn) {
    // The writer must let go of the file before complete() reads it back. Writer() may not be
    // called after this, while Path() stays usable until the object goes.
    writer_.reset();
    // A page not drawn to its end fails here without its file being looked at.
    if (!drawn || !complete(path_)) {
        throw PrinterError(PrinterError::Kind::InvalidPrinter,
                           "The page could not be written completely to " + Quoted(path_));
    }
}

} // namespace vrin
