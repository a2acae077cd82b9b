#include "qt/PrintSpooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestDeleter>;

struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
using InfoPtr = std::unique_ptr<cups_dinfo_t, InfoDeleter>;

struct HttpDeleter {
    void operator()(http_t* http) const { httpClose(http); }
};
using HttpPtr = std::unique_ptr<http_t, HttpDeleter>;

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

const char* destOption(const cups_dest_t& dest, const char* name) {
    return cupsGetOption(name, dest.num_options, dest.options);
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// What the queue's operator gave as the reason for its state ("Paper jam"), if anything.
std::string stateMessage(const cups_dest_t& dest) {
    const char* uri = destOption(dest, "printer-uri-supported");
    if (uri == nullptr) {
        return std::string();
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    const std::unique_ptr<ipp_t, IppDeleter> response(
        cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    ipp_attribute_t* message =
        response ? ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)
                 : nullptr;
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
}

// Refuses a job for a queue that cannot take it now: stopped, or not accepting jobs. A stopped
// queue would only hold the job until someone starts it again.
void checkQueueState(const std::string& queue, const cups_dest_t& dest) {
    const char* state = destOption(dest, "printer-state");
    const bool stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
    const char* accepting = destOption(dest, "printer-is-accepting-jobs");
    const bool rejecting = accepting != nullptr && (std::strcmp(accepting, "false") == 0 ||
                                                    std::strcmp(accepting, "0") == 0);
    if (!stopped && !rejecting) {
        return;
    }
    const std::string message = stateMessage(dest);
    const std::string why = message.empty() ? std::string() : " (" + message + ")";
    refuse("The printer " + quoted(queue) + (rejecting ? " is not accepting jobs" : " is stopped") +
           why);
}

} // namespace

std::string PrintServerProblem() {
    quietClient();
    const char* server = cupsServer();
    HttpPtr http(
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr));
    if (http) {
        return std::string();
    }
    const int error = errno;
    return "The print server " + quoted(server != nullptr ? server : "") + " cannot be reached" +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

int QueueDefaultResolution(const std::string& queue) {
    quietClient();
    DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    if (!dest) {
        return 0;
    }
    InfoPtr info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) {
        return 0;
    }
    ipp_attribute_t* attr =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    if (attr == nullptr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION) {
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
                 bool landscape) {
    quietClient();
    DestPtr dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    if (!dest) {
        const std::string problem = PrintServerProblem();
        refuse(!problem.empty() ? problem
                                : "The printer " + quoted(queue) + " is no longer installed");
    }
    checkQueueState(queue, *dest);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(pdfPath.c_str(), "rb"));
    if (!file) {
        refuse("The page " + quoted(pdfPath) + " cannot be read: " + std::strerror(errno));
    }

    cups_option_t* options = nullptr;
    int optionCount = 0;
    if (landscape) {
        optionCount = cupsAddOption("orientation-requested", "4", optionCount, &options);
    }
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0) {
        refuse("The printer " + quoted(queue) + " refused the job: " + lastCupsError());
    }

    // A job that the server created but could not complete is cancelled, so that no empty or
    // partial job stays queued.
    auto failed = [&](const std::string& step, const std::string& reason) {
        const std::string detail =
            "The printer " + quoted(queue) + " refused the job while " + step + ": " + reason;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
        refuse(detail);
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF,
                          1) != HTTP_STATUS_CONTINUE) {
        failed("starting the document", lastCupsError());
    }
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, count) != HTTP_STATUS_CONTINUE) {
            const std::string reason = lastCupsError();
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
            failed("sending the page", reason);
        }
    }
    if (std::ferror(file.get()) != 0) {
        const std::string reason = std::strerror(errno);
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
        failed("reading the page back", reason);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        failed("ending the document", lastCupsError());
    }
    return job;
}

} // namespace vrin
