// SPDX-License-Identifier: MIT
// Answers the modal boxes the program opens, and records what each showed.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

class QWidget;

namespace vrin::test {

// What one modal box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool mainWindowVisible = false; // whether the watched window was visible meanwhile
};

// Polls for the application's modal box; answers each with the button whose text is the next
// entry of `answers` (the last answer repeats; empty: the default button).
class ModalWatcher {
  public:
    explicit ModalWatcher(QStringList answers = {}, QWidget* watchedWindow = nullptr);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const std::vector<SeenBox>& boxes() const { return boxes_; }
    void setWatchedWindow(QWidget* window) { watched_ = window; }

  private:
    void poll();

    QStringList answers_;
    QWidget* watched_;
    std::vector<SeenBox> boxes_;
    QTimer timer_;
};

} // namespace vrin::test
