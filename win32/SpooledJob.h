// SPDX-License-Identifier: MIT
// One print job of one page on a printer device context, handed to the spooler. Both ways of
// printing use it: the Print button (Win32Printer) and Print... (the print dialog).
//
// Before the job starts it installs an abort procedure, which the system calls while the job is
// spooled. The procedure keeps the window taking its pending messages, waits a bounded time where
// the spooler is out of disk space, and ends the job when the program asks for that (Cancel,
// typically from a message the procedure dispatched) or is ending (a quit request, which stays
// queued for the message loop). A job ended that way, or by the user in the print queue, is a
// PrinterError saying so: every failure is an error with the spooler's reason, never a silent
// success.
#pragma once

#include <chrono>
#include <string>

#include "win32/WinApi.h"

namespace vrin {

class SpooledJob {
  public:
    // How long the abort procedure lets the spooler wait for disk space before it ends the job.
    static constexpr std::chrono::milliseconds OutOfDiskWait{30000};

    // Installs the abort procedure on `dc`, which must outlive the job. Throws PrinterError
    // JobRefused where the system does not take it.
    explicit SpooledJob(HDC dc, std::chrono::milliseconds outOfDiskWait = OutOfDiskWait);
    // Abandons a job that was started and not finished (AbortDoc). The DC stays to its owner.
    ~SpooledJob();
    SpooledJob(const SpooledJob&) = delete;
    SpooledJob& operator=(const SpooledJob&) = delete;

    // Starts the document `title` and its one page. Throws PrinterError JobRefused where the
    // spooler does not take the job or it was cancelled meanwhile; nothing stays open then.
    void Start(const std::wstring& title);
    // Ends the page and the document: the job is the spooler's. Throws PrinterError
    // InvalidPrinter where the page could not be written and JobRefused where the document was
    // not accepted or the job was cancelled; the job is abandoned then.
    void Finish();
    // Asks for the job to end without printing: the abort procedure ends it the next time the
    // system calls it, and Start or Finish then fails with the cancel as its reason. (A job
    // between Start and Finish is abandoned by destroying it.)
    void Cancel() { cancel_ = CancelReason::Requested; }
    bool CancelRequested() const { return cancel_ != CancelReason::None; }
    HDC Dc() const { return dc_; }

    // Called by the abort procedure: whether the job goes on. `error` is the spooler's code,
    // 0 or SP_OUTOFDISK.
    bool KeepSpooling(int error);

  private:
    enum class CancelReason { None, Requested, ProgramEnding, OutOfDisk };
    // The reason of a failed StartDoc, EndPage or EndDoc, whose result was `result` and after
    // which GetLastError gave `lastError`.
    std::string failure(int result, DWORD lastError) const;

    HDC dc_;
    std::chrono::milliseconds outOfDiskWait_;
    bool started_ = false; // StartDoc succeeded, EndDoc not yet
    CancelReason cancel_ = CancelReason::None;
    bool waitingForDisk_ = false;
    std::chrono::steady_clock::time_point outOfDiskSince_;
};

// The reason a spooler function gave for failing, in words: its result code (SP_APPABORT,
// SP_USERABORT, SP_OUTOFDISK, SP_OUTOFMEMORY) where it names one, else the system's message for
// `lastError`, else a plain statement that the spooler gave no reason. Never "success".
std::string SpoolerFailureText(int result, DWORD lastError);

} // namespace vrin
