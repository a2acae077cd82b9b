// SPDX-License-Identifier: MIT
// A private CUPS server for one test process, started through cups-server.sh in a fresh folder
// and stopped when the object goes (and by the script's watchdog should the process die first).
// The process's CUPS clients (Qt's printer list, libcups) are pointed at it through CUPS_SERVER and
// CUPS_SERVERROOT, and HOME moves into the folder so that no lpoptions of the machine is read.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vrin::test {

struct ServerJob {
    int id = 0;
    std::string queue;
    std::string title;
    int state = 0;       // ipp_jstate_t: 9 completed, 7 canceled, 8 aborted
    int orientation = 0; // orientation-requested: 3 portrait, 4 landscape, 0 not given
    int copies = 0;      // 0 not given
    std::string sides;   // empty where not given
};

class PrintServer {
  public:
    PrintServer();
    ~PrintServer();
    PrintServer(const PrintServer&) = delete;
    PrintServer& operator=(const PrintServer&) = delete;

    const QString& folder() const { return folder_; }

    // A PDF queue of the test printer (A4 portrait by default, 300 dpi, unequal margins) whose
    // device is the file outputFile(name).
    void addQueue(const QString& name, bool makeDefault);
    // A queue with no driver, which announces no page settings.
    void addRawQueue(const QString& name, bool makeDefault);
    // Runs a CUPS client command (lpadmin, cupsdisable ...) against this server; throws with the
    // command's output when it fails.
    void client(const QString& program, const QStringList& arguments);
    // Stops the server; its folder stays until the object goes.
    void stop();

    // Every job the server knows of, oldest first, completed ones included.
    std::vector<ServerJob> jobs() const;
    // Waits until the job has finished (completed, canceled or aborted); returns its final record.
    ServerJob waitUntilFinished(int jobId) const;
    // The document of the job as the server received it.
    QString documentFile(int jobId) const;
    // What the queue's device last printed.
    QString outputFile(const QString& queue) const;
    // The number of requests the server has answered so far.
    int requestCount() const;

  private:
    QString folder_;
    bool running_ = false;
};

// Runs a program and returns its standard output; throws when it cannot run or fails.
QString runTool(const QString& program, const QStringList& arguments);

} // namespace vrin::test
