// SPDX-License-Identifier: MIT
// The program's one printer on Windows: the system's default printer (GetDefaultPrinterW), taken
// at the first use with a copy of its default device settings (DEVMODE) and kept for the rest of
// the run. A job is one page on a printer DC made from the kept settings, landscape written into
// them, under the document name set by SetTitle; the page is drawn on the printer's one GDI
// surface, which keeps its pen, brush and font between jobs. The job goes to the spooler as a
// SpooledJob, whose abort procedure lets the window take its pending messages meanwhile and ends
// the job where Abort is called from one of them or the program is ending. Every step the system
// refuses, and every job ended that way, is a PrinterError, never a silent success.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/PrintDevice.h"
#include "ui/PrintJobState.h"
#include "win32/GdiSurface.h"
#include "win32/SpooledJob.h"

namespace vrin {

class Win32Printer : public ui::PrintDevice {
  public:
    Win32Printer() = default;
    ~Win32Printer() override;
    Win32Printer(const Win32Printer&) = delete;
    Win32Printer& operator=(const Win32Printer&) = delete;

    void SetOrientation(ui::Orientation orientation) override;
    void SetTitle(const std::string& title) override { title_ = title; }
    void BeginDoc() override;
    void EndDoc() override;
    // With a job open, abandons it. While the job is being started or handed over (from a message
    // the abort procedure dispatched), asks the abort procedure to end it instead: BeginDoc or
    // EndDoc then throws PrinterError JobRefused saying the job was cancelled.
    void Abort() override;
    bool Printing() const override { return state_.Printing(); }
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    Surface& Canvas() override { return canvas_; }

    // The chosen printer's name; empty before the first use.
    const std::wstring& PrinterName() const { return name_; }

  private:
    void choosePrinter();
    // Abandons the job where it is not finished and deletes the printer DC.
    void closeJob();
    void openJob();

    std::wstring name_;
    std::vector<unsigned char> devMode_;
    std::string title_;
    struct HDC__* dc_ = nullptr; // the open job's printer DC
    std::unique_ptr<SpooledJob> job_;
    // The job's start and hand-over dispatch messages: the hand-over state of a job.
    ui::PrintJobState state_;
    GdiSurface canvas_;
};

} // namespace vrin
