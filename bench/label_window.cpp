// SPDX-License-Identifier: MIT
// A Qt Widgets window with text: Vrin's size and title, one label and one push button, shown at
// once. The start-up benchmark measures Vrin against it beside the bare window, since any window
// with text pays for Qt's fonts.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vrin"));
    window.resize(640, 480);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Comb"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("Test Draw"), &window));
    window.show();
    return app.exec();
}
