// SPDX-License-Identifier: MIT
#include "qt/PrintSpooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "base/Errors.h"

namespace vrin {

namespace {

// The program never asks the user for a print server password: a server that wants one refuses.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

void quietClient() {
    cupsSetPasswordCB2(noPassword, nullptr);
}

std::atomic<int64_t> timeoutMs{30000};

struct HttpDeleter {
    void operator()(http_t* http) const { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpDeleter>;

// The wait for the server's answer ends when the timeout has passed without a byte from it.
int giveUp(http_t*, void*) {
    return 0;
}

// The server as the messages name it: a local socket by its path, else host and port.
std::string serverName() {
    const char* server = cupsServer();
    if (server == nullptr) {
        return std::string();
    }
    if (server[0] == '/') {
        return server;
    }
    return std::string(server) + ":" + std::to_string(ippPort());
}

std::string timeoutText() {
    std::ostringstream text;
    const int64_t ms = PrintServerTimeout().count();
    text << static_cast<double>(ms) / 1000.0 << (ms == 1000 ? " second" : " seconds");
    return text.str();
}

bool timedOut(http_t* http) {
    return httpError(http) == ETIMEDOUT;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string lastCupsError() {
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? std::string(text) : std::string("unknown error");
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

[[noreturn]] void refuse(const std::string& detail) {
    throw PrinterError(PrinterError::Kind::JobRefused, detail);
}

std::string noAnswer(const std::string& server) {
    return "The print server " + quoted(server) + " did not answer within " + timeoutText();
}

// A connection of the caller's own to the server, whose waits end at the timeout; null when it
// cannot be made, with `problem` saying why.
HttpPtr connectToServer(std::string& problem) {
    quietClient();
    const char* host = cupsServer();
    const int64_t ms = PrintServerTimeout().count();
    errno = 0;
    HttpPtr http(httpConnect2(host, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(ms), nullptr));
    if (!http) {
        const int error = errno;
        problem = "The print server " + quoted(serverName()) + " cannot be reached" +
                  (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
        return nullptr;
    }
    httpSetTimeout(http.get(), static_cast<double>(ms) / 1000.0, giveUp, nullptr);
    return http;
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// The queue's printer attributes `names`, asked on `http` alone (libcups's own look-ups of a
// destination may open connections of their own, without the bounded wait). Null when the server
// gave no answer.
IppPtr printerAttributes(http_t* http, const std::string& queue,
                         const std::initializer_list<const char*>& names) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(names.size()), nullptr, names.begin());
    return IppPtr(cupsDoRequest(http, request, "/"));
}

// Refuses a job for a queue that cannot take it now: stopped, or not accepting jobs, with the
// reason its operator gave ("Paper jam"), if any. A stopped queue would only hold the job until
// someone starts it again.
void checkQueueState(const std::string& queue, ipp_t* printer) {
    ipp_attribute_t* state = ippFindAttribute(printer, "printer-state", IPP_TAG_ENUM);
    const bool stopped = state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* accepting =
        ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    const bool rejecting = accepting != nullptr && ippGetBoolean(accepting, 0) == 0;
    if (!stopped && !rejecting) {
        return;
    }
    ipp_attribute_t* message = ippFindAttribute(printer, "printer-state-message", IPP_TAG_TEXT);
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
    const std::string why =
        text != nullptr && *text != '\0' ? " (" + std::string(text) + ")" : std::string();
    refuse("The printer " + quoted(queue) + (rejecting ? " is not accepting jobs" : " is stopped") +
           why);
}

} // namespace

std::chrono::milliseconds PrintServerTimeout() {
    return std::chrono::milliseconds(timeoutMs.load());
}

void SetPrintServerTimeout(std::chrono::milliseconds timeout) {
    timeoutMs.store(std::max<int64_t>(1, timeout.count()));
}

std::string PrintServerProblem() {
    std::string problem;
    const HttpPtr http = connectToServer(problem);
    if (!http) {
        return problem;
    }
    // Any answer will do, an error status included: the server is there and talks.
    const IppPtr response(cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    if (!response && timedOut(http.get())) {
        return noAnswer(serverName());
    }
    return std::string();
}

int QueueDefaultResolution(const std::string& queue) {
    std::string problem;
    const HttpPtr http = connectToServer(problem);
    if (!http) {
        return 0;
    }
    const IppPtr printer = printerAttributes(http.get(), queue, {"printer-resolution-default"});
    ipp_attribute_t* attr =
        printer ? ippFindAttribute(printer.get(), "printer-resolution-default", IPP_TAG_RESOLUTION)
                : nullptr;
    if (attr == nullptr) {
        return 0;
    }
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, 0, &yres, &units);
    const int dots = std::min(xres, yres);
    if (dots <= 0) {
        return 0;
    }
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(dots * 2.54)) : dots;
}

int SubmitPdfJob(const std::string& queue, const std::string& pdfPath, const std::string& title,
                 const std::vector<JobOption>& jobOptions, const std::atomic<bool>* cancelled) {
    std::string problem;
    const HttpPtr connection = connectToServer(problem);
    if (!connection) {
        refuse(problem);
    }
    http_t* http = connection.get();
    const IppPtr printer = printerAttributes(
        http, queue, {"printer-state", "printer-is-accepting-jobs", "printer-state-message"});
    if (!printer) {
        refuse(timedOut(http) ? noAnswer(serverName())
                              : "The print server " + quoted(serverName()) +
                                    " cannot be asked about the printer " + quoted(queue) + ": " +
                                    lastCupsError());
    }
    if (ippGetStatusCode(printer.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
        refuse("The printer " + quoted(queue) + " is no longer installed");
    }
    if (ippGetStatusCode(printer.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        refuse("The printer " + quoted(queue) + " refused the job: " + lastCupsError());
    }
    checkQueueState(queue, printer.get());

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(pdfPath.c_str(), "rb"));
    if (!file) {
        refuse("The page " + quoted(pdfPath) + " cannot be read: " + std::strerror(errno));
    }

    // The last moment the job can end without the server holding any of it.
    if (cancelled != nullptr && cancelled->load()) {
        refuse("The print job was cancelled");
    }
    cups_option_t* options = nullptr;
    int optionCount = 0;
    for (const JobOption& option : jobOptions) {
        optionCount =
            cupsAddOption(option.name.c_str(), option.value.c_str(), optionCount, &options);
    }
    const int job = cupsCreateJob(http, queue.c_str(), title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0) {
        if (timedOut(http)) {
            refuse(noAnswer(serverName()));
        }
        refuse("The printer " + quoted(queue) + " refused the job: " + lastCupsError());
    }

    // A job that the server created but could not complete is cancelled, so that no empty or
    // partial job stays queued; a server that stopped answering is not asked again.
    auto failed = [&](const std::string& step, const std::string& reason) {
        if (timedOut(http)) {
            refuse(noAnswer(serverName()) + " while " + step + "; job " + std::to_string(job) +
                   " may stay in its queue");
        }
        const std::string detail =
            "The printer " + quoted(queue) + " refused the job while " + step + ": " + reason;
        cupsCancelJob2(http, queue.c_str(), job, 0);
        refuse(detail);
    };
    if (cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        failed("starting the document", lastCupsError());
    }
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (cupsWriteRequestData(http, buffer, count) != HTTP_STATUS_CONTINUE) {
            const std::string reason = lastCupsError();
            if (!timedOut(http)) {
                cupsFinishDocument(http, queue.c_str());
            }
            failed("sending the page", reason);
        }
    }
    if (std::ferror(file.get()) != 0) {
        const std::string reason = std::strerror(errno);
        cupsFinishDocument(http, queue.c_str());
        failed("reading the page back", reason);
    }
    if (cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failed("ending the document", lastCupsError());
    }
    return job;
}

} // namespace vrin
