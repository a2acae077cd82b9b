// SPDX-License-Identifier: MIT
// The system's print spooler, CUPS, reached through libcups: what a queue announces about itself,
// and handing a finished PDF page to a queue as one job. Every refusal is reported; a job that the
// spooler did not take is never reported as printed. The server is the one every CUPS client uses
// (the CUPS_SERVER environment variable, the client configuration, or the local default).
//
// Every exchange with the server has a bounded wait: a server that takes the connection but does
// not answer for PrintServerTimeout() is given up, and the step fails with a message saying so.
// The functions use a connection of their own, so they may run on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace vrin {

// How long the server may stay silent before a step is given up; 30 seconds unless set.
std::chrono::milliseconds PrintServerTimeout();
void SetPrintServerTimeout(std::chrono::milliseconds timeout);

// Why the print server cannot be used: it cannot be reached, or it takes the connection but does
// not answer a request within the timeout. Empty when it answers.
std::string PrintServerProblem();

// The default resolution, in dots per inch, that the queue announces; 0 when it names none or
// cannot be asked.
int QueueDefaultResolution(const std::string& queue);

// A job option as CUPS names it: "copies" "2", "sides" "two-sided-long-edge" ...
struct JobOption {
    std::string name;
    std::string value;
};

// Hands the PDF file to the queue as one job named `title` with these options, every other
// option left to the queue's defaults. Returns the job's id. Throws PrinterError JobRefused when
// the queue is stopped, does not accept jobs or cannot be reached, when the server refuses any
// step of the job, or when it stops answering; the detail says which. Where `cancelled` (which
// another thread may set) is set when the job is about to be created, nothing is created and the
// job is refused as cancelled; once the server holds the job it goes on.
int SubmitPdfJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                 const std::vector<JobOption>& jobOptions,
                 const std::atomic<bool>* cancelled = nullptr);

} // namespace vrin
