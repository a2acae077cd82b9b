// SPDX-License-Identifier: MIT
#include "win32/SpooledJob.h"

#include <algorithm>
#include <vector>

#include "base/Errors.h"
#include "win32/Win32Toolkit.h"
#include "win32/WinText.h"

namespace vrin {

namespace {

using Kind = PrinterError::Kind;

// The jobs being printed, for the abort procedure, which is given only the device context. All
// printing happens on the window's thread.
std::vector<SpooledJob*>& jobs() {
    static std::vector<SpooledJob*> all;
    return all;
}

// Called by the system while a job is spooled; a DC with no job of ours goes on.
BOOL CALLBACK abortProcedure(HDC dc, int error) {
    for (SpooledJob* job : jobs()) {
        if (job->Dc() == dc) {
            return job->KeepSpooling(error) ? TRUE : FALSE;
        }
    }
    return TRUE;
}

} // namespace

std::string SpoolerFailureText(int result, DWORD lastError) {
    switch (result) {
    case SP_APPABORT:
        return "The print job was cancelled";
    case SP_USERABORT:
        return "The print job was cancelled in the print queue";
    case SP_OUTOFDISK:
        return "The spooler ran out of disk space";
    case SP_OUTOFMEMORY:
        return "The spooler ran out of memory";
    default:
        break;
    }
    if (lastError != ERROR_SUCCESS) {
        return SystemMessage(lastError);
    }
    return "The spooler gave no reason";
}

SpooledJob::SpooledJob(HDC dc, std::chrono::milliseconds outOfDiskWait)
    : dc_(dc), outOfDiskWait_(outOfDiskWait) {
    SetLastError(ERROR_SUCCESS);
    const int set = SetAbortProc(dc_, abortProcedure);
    if (set <= 0) {
        throw PrinterError(Kind::JobRefused, "The spooler's abort procedure could not be set: " +
                                                 SpoolerFailureText(set, GetLastError()));
    }
    jobs().push_back(this);
}

SpooledJob::~SpooledJob() {
    if (started_) {
        AbortDoc(dc_);
    }
    std::vector<SpooledJob*>& all = jobs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::string SpooledJob::failure(int result, DWORD lastError) const {
    switch (cancel_) {
    case CancelReason::Requested:
        return "The print job was cancelled";
    case CancelReason::ProgramEnding:
        return "The print job was cancelled because the program is ending";
    case CancelReason::OutOfDisk:
        return "The spooler ran out of disk space";
    case CancelReason::None:
        break;
    }
    return SpoolerFailureText(result, lastError);
}

bool SpooledJob::KeepSpooling(int error) {
    if (!PumpPendingMessages() && cancel_ == CancelReason::None) {
        cancel_ = CancelReason::ProgramEnding;
    }
    if (cancel_ != CancelReason::None) {
        return false;
    }
    if (error != SP_OUTOFDISK) {
        waitingForDisk_ = false;
        return true;
    }
    // The spooler calls again until space comes free; give it a moment each time, and up after
    // a while, so that a full disk ends in an error rather than a program that never returns.
    const auto now = std::chrono::steady_clock::now();
    if (!waitingForDisk_) {
        waitingForDisk_ = true;
        outOfDiskSince_ = now;
    } else if (now - outOfDiskSince_ >= outOfDiskWait_) {
        cancel_ = CancelReason::OutOfDisk;
        return false;
    }
    Sleep(100);
    return true;
}

void SpooledJob::Start(const std::wstring& title) {
    DOCINFOW document{};
    document.cbSize = sizeof(document);
    document.lpszDocName = title.c_str();
    // The system may call the abort procedure from here on, and a cancel may come meanwhile.
    SetLastError(ERROR_SUCCESS);
    const int job = StartDocW(dc_, &document);
    if (job <= 0) {
        throw PrinterError(Kind::JobRefused, failure(job, GetLastError()));
    }
    started_ = true;
    if (CancelRequested()) {
        throw PrinterError(Kind::JobRefused, failure(0, ERROR_SUCCESS));
    }
    SetLastError(ERROR_SUCCESS);
    const int page = StartPage(dc_);
    if (page <= 0) {
        throw PrinterError(Kind::JobRefused, failure(page, GetLastError()));
    }
}

void SpooledJob::Finish() {
    SetLastError(ERROR_SUCCESS);
    const int page = EndPage(dc_);
    if (page <= 0) {
        throw PrinterError(Kind::InvalidPrinter,
                           "The page could not be written: " + failure(page, GetLastError()));
    }
    // A cancel asked for while the page went to the spooler ends the job before it is complete.
    if (CancelRequested()) {
        throw PrinterError(Kind::JobRefused, failure(0, ERROR_SUCCESS));
    }
    SetLastError(ERROR_SUCCESS);
    const int done = ::EndDoc(dc_);
    if (done <= 0) {
        throw PrinterError(Kind::JobRefused, failure(done, GetLastError()));
    }
    started_ = false;
}

} // namespace vrin
