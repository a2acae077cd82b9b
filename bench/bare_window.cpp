// SPDX-License-Identifier: MIT
// The least a Qt Widgets program does to show a window: an application object and one empty
// window of Vrin's size and title, shown at once. The start-up benchmark measures Vrin against it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vrin"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
