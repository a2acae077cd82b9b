// SPDX-License-Identifier: MIT
// The program's one printer object. It is made at the first Print of a run and lives to its end.
// At its first use it takes the system's default printer and a copy of that printer's default
// page settings (paper, printable area, resolution) and keeps both for the rest of the run, so a
// later change of the system's default printer shows only after a restart.
//
// A job is one page. The page is drawn on the printer's one page surface, which serves every job
// and keeps its pen, brush and font between jobs, onto a PDF of the kept page settings in the
// job's orientation; ending the document hands that PDF to the printer's CUPS queue. Every step
// that can fail is checked: a job that the printing system does not take is an error, never a
// silent success.
//
// Talking to the print server (the printer choice and the hand-over of a job) runs on a thread of
// its own while the calling thread goes on dispatching its events, so the window repaints and
// takes input meanwhile; each exchange ends at the print server's timeout (PrintSpooler.h). During
// that time the printer object counts as printing: a second job is refused, and an Abort asks for
// the job to end, which it does where the server does not hold it yet (ui/PrintJobState.h).
#pragma once

#include <QPageLayout>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "qt/PainterSurface.h"
#include "ui/PrintDevice.h"
#include "ui/PrintJobState.h"

namespace vrin {

class PrintPage;

class PrinterObject : public ui::PrintDevice {
  public:
    PrinterObject();
    ~PrinterObject() override;
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // Writes the orientation into the kept settings, choosing the printer at the first use.
    // Throws PrinterError: PrintingInProgress unless idle, NoDefaultPrinter when no
    // printer is installed or the default one is not among them, NotSupported when the printer
    // supplies no page settings.
    void SetOrientation(QPageLayout::Orientation orientation);
    void SetOrientation(ui::Orientation orientation) override;
    QPageLayout::Orientation Orientation() const { return orientation_; }

    // The document name of the next job, as the print queue shows it.
    void SetTitle(const QString& title) { title_ = title; }
    void SetTitle(const std::string& title) override { title_ = QString::fromStdString(title); }
    const QString& Title() const { return title_; }

    // Opens a job and its one page. Throws PrinterError PrintingInProgress unless idle,
    // InvalidPrinter when the page cannot be opened, JobRefused when Abort cancelled it while the
    // printer was chosen, and the errors of the printer choice.
    void BeginDoc() override;
    // Ends the page and the document and hands the job to the spooler; the job stays open until
    // the spooler has answered, and is closed on every path. Throws PrinterError InvalidPrinter
    // when the page could not be written completely and JobRefused when the printing system did
    // not accept the job, stopped answering or Abort cancelled the job before the server held it.
    // Does nothing with no job open; throws PrintingInProgress during a hand-over.
    void EndDoc() override;
    // Closes an open job without printing it; during a hand-over, asks for the job to end before
    // the server holds it; does nothing when idle.
    void Abort() override;
    // A job is open, or the printer object is talking to the print server.
    bool Printing() const override { return state_.Printing(); }

    // The printable area of the open job's page, in device pixels; 0 with no job open.
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    // The page surface. Its origin is the top-left corner of the printable area.
    PainterSurface& Canvas() override { return canvas_; }

    // The printer chosen at the first use; empty before.
    QString PrinterName() const;
    // The page layout the next job gets: the kept default settings in the set orientation.
    QPageLayout JobLayout() const;
    // The resolution of the printer's device pixels, in dots per inch; 0 before the first use.
    int Resolution() const;
    // The spooler's id of the last job handed over; 0 before the first.
    int LastJobId() const { return lastJobId_; }

  private:
    struct Choice {
        QString name;
        QPageLayout defaults; // the printer's own default layout, portrait
        int resolution = 0;
    };

    const Choice& choosePrinter();
    // Runs `work` on a thread of its own while this thread dispatches its events; rethrows what
    // `work` threw.
    void talkToServer(const std::function<void()>& work);
    void closeJob();

    std::optional<Choice> choice_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QString title_;
    PainterSurface canvas_;
    // The open job's page, in a private temporary folder removed when the job closes.
    std::unique_ptr<PrintPage> job_;
    int lastJobId_ = 0;
    ui::PrintJobState state_;
    // Set by an Abort during the hand-over; read by the thread that talks to the server.
    std::atomic<bool> cancelled_{false};
};

// The printer object, made at the first call.
PrinterObject& Printer();

// The landscape layout of a page whose portrait layout is `portrait`: the sheet turned a quarter
// turn anticlockwise, as printers print landscape, so the printable area turns with it.
QPageLayout LandscapeLayout(const QPageLayout& portrait);

} // namespace vrin
