// SPDX-License-Identifier: MIT
// vrin-render, the batch renderer: draws flakes with the program's own core and writes them as
// files, from the command line, without a display. Qt is used for its PNG and PDF writers and
// its text, on the offscreen platform, so no window is ever opened and no display is needed.
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "qt/QtImageMaker.h"
#include "qt/StopSignals.h"
#include "render/RenderRun.h"

namespace {

// Qt's own notes (a missing runtime folder, font fallbacks) are no business of a script's; a
// fatal message still ends the program.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::cerr << "vrin-render: " << message.toStdString() << std::endl;
        std::abort();
    }
}

// The signal that asked the run to stop, 0 while none has: the run stops after the file it is
// writing.
std::atomic<int> stopSignal{0};

} // namespace

int main(int argc, char** argv) {
    vrin::WatchStopSignals([](int signal) { stopSignal = signal; },
                           "vrin-render: stopped at once\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    std::ios::sync_with_stdio(false);
    vrin::QtImageMaker images;
    vrin::render::RenderIo io{std::cout, std::cerr};
    io.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    io.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    // A series without --seed starts from the system's entropy: runs started together, or at the
    // same time of two days, draw different flakes.
    std::random_device entropy;
    io.randomSeed = (uint64_t{entropy()} << 32) ^ entropy();
    // One worker per core that the program may run on (taskset -c 0 makes it one).
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        io.threads = static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    }
    io.stopSignal = [] { return stopSignal.load(); };
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = vrin::render::RunRender(arguments, images, io);
    std::cout.flush();
    return code;
}
