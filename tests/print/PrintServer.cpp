// SPDX-License-Identifier: MIT
#include "PrintServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace vrin::test {

namespace {

std::string text(const QString& s) {
    return s.toStdString();
}

// Lets a unique_ptr own an IPP message, so the response is freed on the throwing path of jobRecord
// as well as on return.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// Asks the server for one job's attributes and copies those it finds into a ServerJob. An
// attribute that is absent, or sent with another value tag than the one looked for, leaves its
// field at the default. Throws when there is no answer or an error status.
ServerJob jobRecord(int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // cupsDoRequest frees the request itself, so only the response needs an owner here.
    std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // IPP success codes run up to IPP_STATUS_OK_EVENTS_COMPLETE; anything above it is a redirect
    // or an error.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        throw std::runtime_error("no attributes for job " + std::to_string(jobId) + ": " +
                                 cupsLastErrorString());
    }
    ServerJob job;
    job.id = jobId;
    ipp_t* r = response.get();
    if (ipp_attribute_t* a = ippFindAttribute(r, "job-name", IPP_TAG_NAME)) {
        job.title = ippGetString(a, 0, nullptr);
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "job-state", IPP_TAG_ENUM)) {
        job.state = ippGetInteger(a, 0);
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "orientation-requested", IPP_TAG_ENUM)) {
        job.orientation = ippGetInteger(a, 0);
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "copies", IPP_TAG_INTEGER)) {
        job.copies = ippGetInteger(a, 0);
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "sides", IPP_TAG_KEYWORD)) {
        job.sides = ippGetString(a, 0, nullptr);
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "job-printer-uri", IPP_TAG_URI)) {
        const std::string printerUri = ippGetString(a, 0, nullptr);
        job.queue = printerUri.substr(printerUri.rfind('/') + 1);
    }
    return job;
}

} // namespace

// Error output is merged into the returned text, so a failure's message carries what the tool
// printed on either channel.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both when the program never started and when it ran past 60
    // seconds; a crash and a nonzero exit code count as failures too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(text(program + " " + arguments.join(' ')) +
                                 " failed: " + text(QString::fromLocal8Bit(process.readAll())) +
                                 text(process.errorString()));
    }
    return QString::fromLocal8Bit(process.readAll());
}

// The folder must exist before the script starts the server in it, and the environment is changed
// only once that start has succeeded. The changes apply to the whole process and are not undone by
// the destructor.
PrintServer::PrintServer() {
    QByteArray pattern = QDir::temp().filePath(QStringLiteral("vrin-cups.XXXXXX")).toLocal8Bit();
    // mkdtemp replaces the XXXXXX in the pattern's own bytes, so afterwards the pattern holds the
    // real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the print server");
    }
    folder_ = QString::fromLocal8Bit(pattern);
    // The script also gets this process's id, which ties the server to the life of the test.
    runTool(QStringLiteral("bash"), {QStringLiteral(VRIN_CUPS_SERVER_SCRIPT),
                                     QStringLiteral("start"), folder_, QString::number(getpid())});
    running_ = true;
    const QString home = folder_ + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("CUPS_SERVER", (folder_ + QStringLiteral("/cups.sock")).toLocal8Bit());
    qputenv("CUPS_SERVERROOT", (folder_ + QStringLiteral("/client")).toLocal8Bit());
    qputenv("HOME", home.toLocal8Bit());
    // Either variable would name a default destination ahead of the one the tests set with
    // lpadmin.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

// Runs the script's stop even after stop() has ended the server. An exception must not leave a
// destructor, as that would terminate the process, so a failing script is ignored.
PrintServer::~PrintServer() {
    try {
        runTool(QStringLiteral("bash"),
                {QStringLiteral(VRIN_CUPS_SERVER_SCRIPT), QStringLiteral("stop"), folder_});
    } catch (const std::exception&) {
        // The watchdog removes the server once this process is gone.
    }
}

// The child process inherits CUPS_SERVER from the constructor's changes, which is what directs the
// command to this server.
void PrintServer::client(const QString& program, const QStringList& arguments) {
    runTool(program, arguments);
}

// The queue is created first, because lpadmin -d needs an existing destination.
void PrintServer::addQueue(const QString& name, bool makeDefault) {
    client(QStringLiteral("lpadmin"),
           {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:") + outputFile(name), QStringLiteral("-P"),
            QStringLiteral(VRIN_TEST_PPD), QStringLiteral("-o"),
            QStringLiteral("orientation-requested-default=portrait"), QStringLiteral("-o"),
            QStringLiteral("media-default=iso_a4_210x297mm")});
    if (makeDefault) {
        client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
    }
}

void PrintServer::addRawQueue(const QString& name, bool makeDefault) {
    // Without -P the queue gets no PPD; the device is still the file that outputFile names.
    client(QStringLiteral("lpadmin"),
           {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file:") + outputFile(name)});
    if (makeDefault) {
        client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
    }
}

// Ends only the server process and waits for it to go; a second call returns at once.
void PrintServer::stop() {
    if (!running_) {
        return;
    }
    QFile pidFile(folder_ + QStringLiteral("/cupsd.pid"));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const QString pid = QString::fromLatin1(pidFile.readAll()).trimmed();
        runTool(QStringLiteral("kill"), {QStringLiteral("-TERM"), pid});
        QElapsedTimer timer;
        timer.start();
        // kill returns before the process has ended, so its /proc entry is polled every 50 ms, for
        // 10 seconds at most.
        while (QFile::exists(QStringLiteral("/proc/") + pid) && timer.elapsed() < 10000) {
            QThread::msleep(50);
        }
    }
    running_ = false;
}

std::vector<ServerJob> PrintServer::jobs() const {
    cups_job_t* list = nullptr;
    // The null name takes in every queue and the 0 every user's jobs.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::vector<ServerJob> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(jobRecord(list[i].id));
    }
    cupsFreeJobs(count, list);
    // The server numbers jobs upwards, so ascending ids put the oldest first.
    std::sort(result.begin(), result.end(),
              [](const ServerJob& a, const ServerJob& b) { return a.id < b.id; });
    return result;
}

// Polls every 50 ms. After 60 seconds it returns the latest record in whatever state it is, so
// callers that need a finished job must check the state.
ServerJob PrintServer::waitUntilFinished(int jobId) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        ServerJob job = jobRecord(jobId);
        // The final states are the highest: canceled 7, aborted 8, completed 9. Pending, held,
        // processing and stopped, 3 to 6, keep the loop going.
        if (job.state >= IPP_JSTATE_CANCELED || timer.elapsed() > 60000) {
            return job;
        }
        QThread::msleep(50);
    }
}

QString PrintServer::documentFile(int jobId) const {
    // The id is padded to five digits: job 7 is spool/d00007-001, the job's first document.
    return QStringLiteral("%1/spool/d%2-001").arg(folder_).arg(jobId, 5, 10, QLatin1Char('0'));
}

// Counts the lines of the access log, one per logged request; a log that cannot be opened counts
// as 0.
int PrintServer::requestCount() const {
    QFile log(folder_ + QStringLiteral("/log/access_log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return static_cast<int>(log.readAll().count('\n'));
}

QString PrintServer::outputFile(const QString& queue) const {
    // addQueue and addRawQueue build the device URI from this path, so queue and reader agree on
    // the file.
    return folder_ + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

} // namespace vrin::test
