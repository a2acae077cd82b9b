// SPDX-License-Identifier: MIT
#include "qt/ConfirmDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace vrin {

namespace {

// Desktops order dialog buttons differently (GNOME puts Cancel first); the confirmation box
// always shows OK on the left of Cancel.
class OkFirstStyle : public QProxyStyle {
  public:
    OkFirstStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::WinLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A message box that places itself in the middle of the screen rather than over its parent.
class ConfirmBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
        if (screen == nullptr) {
            screen = QGuiApplication::primaryScreen();
        }
        if (screen != nullptr) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

} // namespace

bool ConfirmOk(QWidget* parent, const QString& message) {
    OkFirstStyle okFirst; // outlives the box, which uses it
    ConfirmBox box(parent);
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setIcon(QMessageBox::Question);
    box.setText(message);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel); // Escape and the close box
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        buttons->setStyle(&okFirst);
    }
    box.exec();
    return box.clickedButton() == ok;
}

} // namespace vrin
