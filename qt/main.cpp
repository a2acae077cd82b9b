// SPDX-License-Identifier: MIT
// The program entry. It reads no command line: Qt is given the program's name only, so Qt's own
// options are not honoured either. Exit code 0 after a normal end.
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/TForm1.h"
#include "qt/ErrorBox.h"
#include "qt/FontConfigPreload.h"
#include "qt/IconImage.h"
#include "qt/QtForm.h"
#include "qt/QtToolkit.h"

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

} // namespace

int main(int, char** argv) {
    if (!setInEnvironment("DISPLAY") && !setInEnvironment("WAYLAND_DISPLAY") &&
        !setInEnvironment("QT_QPA_PLATFORM")) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    // The font configuration is read while the application object connects to the display;
    // the window's first font waits for it.
    vrin::FontConfigPreload fontConfig;
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    vrin::VrinApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    fontConfig.Wait();

    QCoreApplication::setApplicationVersion(QStringLiteral(VRIN_VERSION));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(vrin::MakeFlakeIcon())));

    vrin::QtToolkit toolkit;
    TForm1 form(toolkit);
    form.Window().Show();
    return app.exec();
}
