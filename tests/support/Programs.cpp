// SPDX-License-Identifier: MIT
#include "Programs.h"

#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace vrin::test {

// Finds programs on the PATH and runs them through QProcess, collecting the exit code and both
// outputs. RunProgram reports a failure in its result, while OutputOf, built on it, throws for any
// exit code but 0. A run that did not start, crashed or timed out keeps the code -1, so OutputOf
// throws for it too.
std::optional<std::string> FindProgram(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

ProgramRun RunProgram(const std::string& program, const QStringList& arguments,
                      const std::optional<QProcessEnvironment>& environment, int timeoutMs) {
    QProcess process;
    if (environment) {
        process.setProcessEnvironment(*environment);
    }
    // A program that reads its input meets the end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program), arguments);
    ProgramRun run;
    if (!process.waitForStarted(30000)) {
        // Nothing ran that could have written an error, so Qt's own description takes its place.
        run.err = process.errorString().toUtf8();
        return run;
    }
    const bool finished = process.waitForFinished(timeoutMs);
    // Read before the kill below, so a run that timed out still returns what it had printed.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (finished && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    } else if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

QByteArray OutputOf(const std::string& program, const QStringList& arguments) {
    const ProgramRun run = RunProgram(program, arguments);
    if (run.exitCode != 0) {
        throw std::runtime_error(program + " failed: " + run.err.toStdString());
    }
    return run.out;
}

} // namespace vrin::test
