// SPDX-License-Identifier: MIT
// Running another program from a test: an independent reader (rsvg-convert, pdfinfo, pdftoppm,
// ImageMagick) or one of the project's own executables, with its exit code and both outputs.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>
#include <string>

namespace vrin::test {

struct ProgramRun {
    int exitCode = -1; // -1 where it did not start or did not end normally
    QByteArray out;
    QByteArray err;
};

// The program found on the PATH; nothing where it is not installed.
std::optional<std::string> FindProgram(const char* name);

// Runs `program` with `arguments` in the current folder, no standard input, and waits up to
// `timeoutMs`. `environment` replaces the test's own where given.
ProgramRun RunProgram(const std::string& program, const QStringList& arguments,
                      const std::optional<QProcessEnvironment>& environment = std::nullopt,
                      int timeoutMs = 300000);

// The standard output of a program that must succeed; throws std::runtime_error with its
// standard error where it does not.
QByteArray OutputOf(const std::string& program, const QStringList& arguments);

} // namespace vrin::test
