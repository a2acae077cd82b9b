// vrin-render, the batch renderer: draws flakes with the program's own core and writes them as
// files, from the command line, without a display. Qt is used for its PNG and PDF writers and
// its text, on the offscreen platform, so no window is ever opened and no display is needed.
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "flake/ClockSeed.h"
#include "qt/QtToolkit.h"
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    std::ios::sync_with_stdio(false);
    vrin::QtToolkit toolkit;
    vrin::render::RenderIo io{std::cout, std::cerr};
    io.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    io.clockSeed = vrin::TimeOfDaySeed(std::chrono::system_clock::now());
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = vrin::render::RunRender(arguments, toolkit, io);
    std::cout.flush();
    return code;
}
