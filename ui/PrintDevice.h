// SPDX-License-Identifier: MIT
// The program's one printer: the system's default printer, taken at the first use and kept for
// the rest of the run with a copy of its default page settings. A job is one page, drawn on the
// printer's one page surface, which keeps its pen, brush and font between jobs. Every step that
// can fail throws PrinterError; a job the printing system does not take is never reported as
// printed.
#pragma once

#include <cstdint>
#include <string>

#include "flake/Surface.h"

namespace vrin::ui {

enum class Orientation { Portrait, Landscape };

class PrintDevice {
  public:
    virtual ~PrintDevice() = default;

    // Chooses the printer at the first use. Throws PrinterError PrintingInProgress while a job
    // is open, NoDefaultPrinter, NotSupported.
    virtual void SetOrientation(Orientation orientation) = 0;
    // The document name of the next job, as the print queue shows it.
    virtual void SetTitle(const std::string& title) = 0;

    // Opens a job and its one page. Throws PrinterError PrintingInProgress while a job is open or
    // being handed over, InvalidPrinter when the page cannot be opened, and the errors of the
    // printer choice.
    virtual void BeginDoc() = 0;
    // Ends the page and hands the job to the printing system; the window goes on taking events
    // meanwhile. The job is closed on every path. Throws PrinterError InvalidPrinter when the
    // page could not be written, JobRefused when the job was not accepted or the printing
    // system did not answer in time. Does nothing with no job open.
    virtual void EndDoc() = 0;
    // Closes an open job without printing it; does nothing with no job open.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;

    // The printable area of the open job's page, in device pixels; 0 with no job open.
    virtual int32_t PageWidth() const = 0;
    virtual int32_t PageHeight() const = 0;
    // The page surface; its origin is the top-left corner of the printable area.
    virtual Surface& Canvas() = 0;
};

} // namespace vrin::ui
