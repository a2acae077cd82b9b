// SPDX-License-Identifier: MIT
#include "qt/ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ui/ErrorDisplay.h"

namespace vrin {

ui::ErrorBoxChoice ShowErrorBox(const QString& text, bool offerCloseWithoutSaving) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok);
    // With plain text, angle brackets in a message are shown as they are instead of being read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape and the close box count as OK, so unsaved work is given up only by a click on the
    // other button.
    box.setEscapeButton(QMessageBox::Ok);
    QPushButton* closeWithoutSaving = nullptr;
    if (offerCloseWithoutSaving) {
        closeWithoutSaving =
            box.addButton(QStringLiteral("Close without saving"), QMessageBox::DestructiveRole);
    }
    box.exec();
    // The null test comes first because clickedButton() can be null too, and two null pointers
    // would compare equal.
    if (closeWithoutSaving != nullptr && box.clickedButton() == closeWithoutSaving) {
        return ui::ErrorBoxChoice::CloseWithoutSaving;
    }
    return ui::ErrorBoxChoice::Ok;
}

VrinApplication::VrinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VrinApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowErrorBox(QString::fromStdString(
            ui::ErrorBoxText(ui::ExceptionMessage(std::current_exception()))));
        // True reports the event as handled, and the event loop carries on.
        return true;
    }
}

} // namespace vrin
