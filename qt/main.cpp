// SPDX-License-Identifier: MIT
// The program entry. It reads no command line: Qt is given the program's name only, so Qt's own
// options are not honoured either. Exit code 0 after a normal end.
//
// SIGTERM and SIGHUP (the desktop session or the terminal ending) and SIGINT (Ctrl-C) end the
// program as the end of the session does: the window agrees, the close sequence does not run and
// the settings are not stored; a command that is running (a save) ends first, so its file is
// whole. The exit code is then 128 + the signal's number. A second such signal ends the program
// at once, leaving a file it was writing absent.
#include <QSocketNotifier>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/TForm1.h"
#include "base/Version.h"
#include "qt/ErrorBox.h"
#include "qt/FontConfigPreload.h"
#include "qt/IconImage.h"
#include "qt/QtForm.h"
#include "qt/QtToolkit.h"
#include "qt/StopSignals.h"

namespace {

const char* const NoDisplayMessage =
    "Vrin is a desktop program and needs a graphical display, and none could be opened.\n"
    "To try it anyway on a virtual screen, run it under xvfb-run, for example:\n"
    "    xvfb-run -a -s \"-screen 0 1024x768x24\" vrin\n";

bool setInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// While the application object is being made, a fatal toolkit message means that no display
// could be opened: say so plainly instead of aborting. Its other messages are not shown.
void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        std::fputs(NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// The stop signals reach the event loop through a pipe: the thread that takes them writes the
// signal's number, the loop reads it, also one that came before the loop ran.
int stopPipe[2] = {-1, -1};

} // namespace

int main(int, char** argv) {
    if (!setInEnvironment("DISPLAY") && !setInEnvironment("WAYLAND_DISPLAY") &&
        !setInEnvironment("QT_QPA_PLATFORM")) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) {
        std::perror("vrin");
        return 1;
    }
    // Before any thread is started, so that none of them takes the signals.
    vrin::WatchStopSignals(
        [](int signal) {
            const auto number = static_cast<unsigned char>(signal);
            [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &number, 1);
        },
        "vrin: stopped at once\n");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    // The font configuration is read while the application object connects to the display;
    // the window's first font waits for it.
    vrin::FontConfigPreload fontConfig;
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    vrin::VrinApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    fontConfig.Wait();

    QCoreApplication::setApplicationVersion(QString::fromLatin1(vrin::ProgramVersion));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(vrin::MakeFlakeIcon())));

    // A stop that comes while the window is being made (an error box of the start-up) ends the
    // box and the program; one that comes later ends the session of the window.
    int stopSignal = 0;
    TForm1* window = nullptr;
    QSocketNotifier stops(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stops, &QSocketNotifier::activated, [&stopSignal, &window] {
        unsigned char number = 0;
        if (::read(stopPipe[0], &number, 1) != 1 || stopSignal != 0) {
            return;
        }
        stopSignal = number;
        if (window != nullptr) {
            window->SessionEnding();
        }
        QCoreApplication::exit(128 + stopSignal);
    });

    vrin::QtToolkit toolkit;
    TForm1 form(toolkit);
    window = &form;
    int code = 0;
    if (stopSignal == 0) {
        form.Window().Show();
        code = app.exec();
    }
    return stopSignal != 0 ? 128 + stopSignal : code;
}
