// SPDX-License-Identifier: MIT
// Answers every modal dialog the program opens (message boxes, file, print and the program's own
// dialogs) and records what each was. Each dialog is handed to the next of the given answers;
// without one left, a message box gets its default button and any other dialog is cancelled.
#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace vrin::test {

struct SeenDialog {
    QString className; // "QMessageBox", "QFileDialog", "QPrintPreviewDialog", "QDialog" ...
    QString objectName;
    QString title;
    QString text; // a message box's text
};

class DialogAnswerer {
  public:
    using Answer = std::function<void(QWidget* dialog)>;
    explicit DialogAnswerer(std::vector<Answer> answers = {});
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    const std::vector<SeenDialog>& seen() const { return seen_; }

  private:
    void poll();

    std::vector<Answer> answers_;
    std::vector<SeenDialog> seen_;
    QWidget* answered_ = nullptr;
    QTimer timer_;
};

} // namespace vrin::test
