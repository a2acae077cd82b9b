// SPDX-License-Identifier: MIT
// The program's one printer: the system's default printer, taken at the first use and kept for
// the rest of the run with a copy of its default page settings. A job is one page, drawn on the
// printer's one page surface, which keeps its pen, brush and font between jobs. Every step that
// can fail throws PrinterError; a job the printing system does not take is never reported as
// printed.
//
// A printer is in one of three states (ui/PrintJobState.h, which every printer uses):
// - idle: no job. SetOrientation and BeginDoc work; EndDoc and Abort do nothing.
// - open: a job and its page are open. EndDoc hands it over, Abort closes it; SetOrientation and
//   BeginDoc throw PrinterError PrintingInProgress.
// - handing over: the printer is talking to the printing system (choosing the printer, starting a
//   job, handing one over) while the window takes events, so a handler may call it meanwhile.
//   SetOrientation, BeginDoc and EndDoc then throw PrintingInProgress and leave the step going on
//   untouched: a second EndDoc that returned as if it had printed would report a job that is not
//   its caller's, or not yet printed, as printed. Abort asks for the job to end without printing:
//   the step going on ends it where the printing system still allows, and BeginDoc or EndDoc
//   then throws JobRefused "The print job was cancelled". Where the job was already the
//   printing system's, EndDoc returns as printed, which it is. Abort cannot refuse and has no
//   result, so it asks rather than being ignored: a user who cancels a job does not want it.
// Printing is true in the open and handing-over states.
#pragma once

#include <cstdint>
#include <string>

#include "flake/Surface.h"

namespace vrin::ui {

enum class Orientation { Portrait, Landscape };

class PrintDevice {
  public:
    virtual ~PrintDevice() = default;

    // Chooses the printer at the first use. Throws PrinterError PrintingInProgress unless idle,
    // NoDefaultPrinter, NotSupported.
    virtual void SetOrientation(Orientation orientation) = 0;
    // The document name of the next job, as the print queue shows it.
    virtual void SetTitle(const std::string& title) = 0;

    // Opens a job and its one page. Throws PrinterError PrintingInProgress unless idle,
    // InvalidPrinter when the page cannot be opened, JobRefused when the printing system does
    // not take the job or Abort cancelled it meanwhile, and the errors of the printer choice.
    virtual void BeginDoc() = 0;
    // Ends the page and hands the job to the printing system; the window goes on taking events
    // meanwhile. The job is closed on every path. Throws PrinterError InvalidPrinter when the
    // page could not be written, JobRefused when the job was not accepted or the printing
    // system did not answer in time or Abort cancelled the job meanwhile. Does nothing when idle;
    // throws PrintingInProgress during a hand-over.
    virtual void EndDoc() = 0;
    // Closes an open job without printing it; during a hand-over, asks for the job to end
    // without printing; does nothing when idle.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;

    // The printable area of the open job's page, in device pixels; 0 with no job open.
    virtual int32_t PageWidth() const = 0;
    virtual int32_t PageHeight() const = 0;
    // The page surface; its origin is the top-left corner of the printable area.
    virtual Surface& Canvas() = 0;
};

} // namespace vrin::ui
