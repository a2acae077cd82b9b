// SPDX-License-Identifier: MIT
#include "win32/Win32Printer.h"

#include <cstddef>

#include "base/Errors.h"
#include "win32/WinApi.h"
#include "win32/WinText.h"

#include <winspool.h>

namespace vrin {

namespace {

using Kind = PrinterError::Kind;

// Drives one print job at a time on the default printer. choosePrinter fixes name_ and devMode_
// once, SetOrientation edits devMode_, and openJob builds the DC, the job and the canvas link from
// them. BeginDoc, EndDoc and Abort pass these steps to state_ as callbacks, and closeJob is the
// shared way to tear a job down. Orientation and title have to be set before BeginDoc, since
// openJob reads both while it starts the job.
std::string quoted(const std::wstring& name) {
    return "\"" + Utf8(name) + "\"";
}

} // namespace

// Ends a job that is still open, so that its DC does not outlive the printer.
Win32Printer::~Win32Printer() {
    Abort();
}

void Win32Printer::choosePrinter() {
    // name_ is filled only at the very end of this method, so a non-empty name means devMode_ is
    // ready too.
    if (!name_.empty()) {
        return;
    }
    DWORD size = 0;
    // Called without a buffer, this is expected to fail with ERROR_INSUFFICIENT_BUFFER and leave
    // the needed length in size, counted in characters with the closing null.
    if (!GetDefaultPrinterW(nullptr, &size)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || size == 0) {
            throw PrinterError(Kind::NoDefaultPrinter);
        }
        if (error != ERROR_INSUFFICIENT_BUFFER) {
            throw PrinterError(Kind::NoDefaultPrinter, SystemMessage(error));
        }
    }
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(&name[0], &size)) {
        throw PrinterError(Kind::NoDefaultPrinter, SystemMessage(GetLastError()));
    }
    // Drops the closing null that size counted: a name of 5 letters gives size 6, and the string
    // shrinks back to 5.
    name.resize(wcslen(name.c_str()));

    // The named default must be among the installed printers.
    DWORD needed = 0;
    DWORD count = 0;
    const DWORD where = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call only asks for the byte count. Its result is not tested, because a real
    // failure shows again in the second call.
    EnumPrintersW(where, nullptr, 4, nullptr, 0, &needed, &count);
    // At least one byte, so that data() is a real address even when there is nothing to list; the
    // count then stays 0 and the search below finds no printer.
    std::vector<unsigned char> list(needed > 0 ? needed : 1);
    if (!EnumPrintersW(where, nullptr, 4, list.data(), static_cast<DWORD>(list.size()), &needed,
                       &count)) {
        const DWORD error = GetLastError();
        throw PrinterError(Kind::NoDefaultPrinter, SystemMessage(error));
    }
    // The names that the entries point to lie in the same buffer, so list has to stay alive and
    // unchanged during the search.
    const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(list.data());
    bool installed = false;
    for (DWORD i = 0; i < count && !installed; ++i) {
        installed = printers[i].pPrinterName != nullptr &&
                    lstrcmpiW(printers[i].pPrinterName, name.c_str()) == 0;
    }
    if (!installed) {
        throw PrinterError(Kind::NoDefaultPrinter,
                           "The default printer " + quoted(name) + " is not installed");
    }

    // A copy of the printer's default device settings, kept for the run.
    HANDLE printer = nullptr;
    if (!OpenPrinterW(&name[0], &printer, nullptr)) {
        throw PrinterError(Kind::NotSupported,
                           "The printer " + quoted(name) +
                               " cannot be opened: " + SystemMessage(GetLastError()));
    }
    // With mode 0 the call returns the size of the settings in bytes. That covers the driver's
    // private data behind the public DEVMODEW part, which is why they are kept as a byte vector
    // and not as a DEVMODEW.
    const LONG length = DocumentPropertiesW(nullptr, printer, &name[0], nullptr, nullptr, 0);
    std::vector<unsigned char> devMode(length > 0 ? static_cast<size_t>(length) : 0);
    const bool got = length > 0 && DocumentPropertiesW(nullptr, printer, &name[0],
                                                       reinterpret_cast<DEVMODEW*>(devMode.data()),
                                                       nullptr, DM_OUT_BUFFER) == IDOK;
    ClosePrinter(printer);
    // dmColor comes after dmFields and dmOrientation in the structure, so this size guarantees
    // that both fields SetOrientation writes lie inside the buffer.
    if (!got || devMode.size() < offsetof(DEVMODEW, dmColor)) {
        throw PrinterError(Kind::NotSupported,
                           "The printer " + quoted(name) + " supplies no device settings");
    }
    // Both members are set only after every check has passed; a throw above leaves name_ empty and
    // the next use starts the choice again.
    devMode_ = std::move(devMode);
    name_ = std::move(name);
}

void Win32Printer::SetOrientation(ui::Orientation orientation) {
    state_.SetUp([&] {
        // Before the first choice devMode_ is empty, so this has to come before the pointer is
        // taken.
        choosePrinter();
        auto* settings = reinterpret_cast<DEVMODEW*>(devMode_.data());
        settings->dmOrientation = static_cast<short>(
            orientation == ui::Orientation::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        // A driver takes dmOrientation into account only where its bit in dmFields is set.
        settings->dmFields |= DM_ORIENTATION;
    });
}

void Win32Printer::BeginDoc() {
    // A failure, or a cancel while the job starts, closes the DC and the job.
    state_.Begin([this] { openJob(); }, [this] { closeJob(); });
}

void Win32Printer::openJob() {
    choosePrinter();
    // Stored in the member at once, so that closeJob can delete the DC if a later step throws.
    dc_ = CreateDCW(L"WINSPOOL", name_.c_str(), nullptr,
                    reinterpret_cast<const DEVMODEW*>(devMode_.data()));
    if (dc_ == nullptr) {
        throw PrinterError(Kind::InvalidPrinter, SystemMessage(GetLastError()));
    }
    job_ = std::make_unique<SpooledJob>(dc_);
    job_->Start(Wide(title_));
    // The canvas gets the DC last, once the job has started.
    canvas_.SetDc(dc_);
}

int32_t Win32Printer::PageWidth() const {
    // The printable width in device pixels, in the orientation the DC was created with; 0 while no
    // job is open.
    return dc_ != nullptr ? GetDeviceCaps(dc_, HORZRES) : 0;
}

int32_t Win32Printer::PageHeight() const {
    return dc_ != nullptr ? GetDeviceCaps(dc_, VERTRES) : 0;
}

void Win32Printer::closeJob() {
    // Undoes openJob in reverse: the canvas and the job both use dc_, so they let go of it before
    // it is deleted. Each step also works when nothing was opened, so a start that failed halfway
    // can be closed here.
    canvas_.SetDc(nullptr);
    job_.reset();
    if (dc_ != nullptr) {
        DeleteDC(dc_);
        dc_ = nullptr;
    }
}

void Win32Printer::EndDoc() {
    // The job stays open while it is handed over: a Print confirmed meanwhile is refused.
    state_.End(
        [this] {
            // The canvas is detached first, so nothing more is drawn through it while Finish
            // dispatches messages.
            canvas_.SetDc(nullptr);
            job_->Finish();
        },
        [this] { closeJob(); });
}

void Win32Printer::Abort() {
    // A cancel reaches the spooler through the job's abort procedure.
    state_.Abort([this] { closeJob(); },
                 [this] {
                     // During a start job_ can still be null, since openJob creates it only after
                     // the DC.
                     if (job_) {
                         job_->Cancel();
                     }
                 });
}

} // namespace vrin
