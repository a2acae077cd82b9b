// SPDX-License-Identifier: MIT
// The printing code up to and through Wine's spooler: the reasons a failed job gives, the abort
// procedure's bounded wait for disk space, and, on the default printer, jobs ended by the
// program (Abort from a message the abort procedure dispatched, a quit request) and the job
// printed after them. tests/win32/print-test.sh runs this with a private CUPS server's queue as
// the default printer and then checks that the server received only the job printed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/Errors.h"
#include "win32/SpooledJob.h"
#include "win32/Win32Printer.h"
#include "win32/WinApi.h"
#include "win32/WinText.h"

namespace vrin {
namespace {

using namespace std::chrono_literals;

struct FailureCase {
    const char* name;
    int result;
    DWORD lastError;
    std::string expected;
};

class SpoolerFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SpoolerFailure, NamesTheReasonAndNeverSuccess) {
    const FailureCase& c = GetParam();
    const std::string text = SpoolerFailureText(c.result, c.lastError);
    EXPECT_EQ(text, c.expected);
    EXPECT_NE(text, SystemMessage(ERROR_SUCCESS));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SpoolerFailure,
    ::testing::Values(FailureCase{"CancelledByTheProgram", SP_APPABORT, ERROR_SUCCESS,
                                  "The print job was cancelled"},
                      FailureCase{"CancelledInTheQueue", SP_USERABORT, ERROR_SUCCESS,
                                  "The print job was cancelled in the print queue"},
                      FailureCase{"OutOfDisk", SP_OUTOFDISK, ERROR_INVALID_HANDLE,
                                  "The spooler ran out of disk space"},
                      FailureCase{"OutOfMemory", SP_OUTOFMEMORY, ERROR_SUCCESS,
                                  "The spooler ran out of memory"},
                      FailureCase{"SystemError", SP_ERROR, ERROR_ACCESS_DENIED,
                                  SystemMessage(ERROR_ACCESS_DENIED)},
                      FailureCase{"NoReasonGiven", 0, ERROR_SUCCESS, "The spooler gave no reason"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A memory DC takes an abort procedure like a printer's; the wait needs no spooler.
TEST(SpooledJob, WaitsForDiskSpaceABoundedTimeThenEndsTheJobSayingWhy) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    {
        SpooledJob job(dc, 300ms);
        EXPECT_TRUE(job.KeepSpooling(0));
        EXPECT_TRUE(job.KeepSpooling(SP_OUTOFDISK)) << "the first call waits";
        EXPECT_TRUE(job.KeepSpooling(SP_OUTOFDISK)) << "still within the wait";
        Sleep(350);
        EXPECT_FALSE(job.KeepSpooling(SP_OUTOFDISK)) << "the wait is over";
        EXPECT_FALSE(job.KeepSpooling(0)) << "an ended job stays ended";
        try {
            job.Start(L"out of disk");
            ADD_FAILURE() << "a job ended by the abort procedure started";
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.GetKind(), PrinterError::Kind::JobRefused);
            EXPECT_NE(std::string(e.what()).find("The spooler ran out of disk space"),
                      std::string::npos)
                << e.what();
        }
    }
    DeleteDC(dc);
}

// A message-only window that runs `onMessage` when it receives WM_APP.
class MessageWindow {
  public:
    MessageWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &MessageWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VrinSpoolerTestWindow";
        RegisterClassW(&windowClass);
        hwnd_ = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageWindow() { DestroyWindow(hwnd_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Hwnd() const { return hwnd_; }
    std::function<void()> onMessage;

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_APP && self != nullptr && self->onMessage) {
            self->onMessage();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND hwnd_ = nullptr;
};

// Starts and hands over one landscape job with a line on its page; returns the PrinterError's
// text, empty where the job was printed.
std::string printOneJob(Win32Printer& printer, const std::string& title) {
    try {
        printer.SetOrientation(ui::Orientation::Landscape);
        printer.SetTitle(title);
        printer.BeginDoc();
        EXPECT_GT(printer.PageWidth(), printer.PageHeight()) << "a landscape page";
        printer.Canvas().SetPenWidth(10);
        printer.Canvas().MoveTo(100, 100);
        printer.Canvas().LineTo(printer.PageWidth() - 100, printer.PageHeight() - 100);
        printer.EndDoc();
        return {};
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.GetKind(), PrinterError::Kind::JobRefused) << e.what();
        return e.what();
    }
}

// The jobs ended here must not reach the server; print-test.sh checks that the only job there is
// the one printed after them, "printed after the cancels".
TEST(DefaultPrinter, JobsEndedByTheProgramAreErrorsAndThePrinterStaysUsable) {
    Win32Printer printer;
    MessageWindow window;
    int dispatched = 0;
    window.onMessage = [&] {
        ++dispatched;
        printer.Abort();
    };

    // Abort from a message that comes while the job is handed to the spooler.
    ASSERT_TRUE(PostMessageW(window.Hwnd(), WM_APP, 0, 0));
    const std::string aborted = printOneJob(printer, "cancelled by Abort");
    EXPECT_EQ(dispatched, 1) << "the abort procedure takes the window's messages";
    EXPECT_NE(aborted.find("The print job was cancelled"), std::string::npos)
        << "got: [" << aborted << "]";
    EXPECT_FALSE(printer.Printing());

    // A quit request: the job ends, and the request stays for the message loop.
    PostQuitMessage(3);
    const std::string quit = printOneJob(printer, "cancelled by a quit request");
    EXPECT_NE(quit.find("The print job was cancelled because the program is ending"),
              std::string::npos)
        << "got: [" << quit << "]";
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(printer.Printing());

    // The printer prints again afterwards.
    EXPECT_EQ(printOneJob(printer, "printed after the cancels"), "");
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(dispatched, 1);
}

} // namespace
} // namespace vrin
