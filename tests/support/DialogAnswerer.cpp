// SPDX-License-Identifier: MIT
#include "DialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vrin::test {

// A 20 ms timer polls for the active modal widget, so a dialog is answered from within the event
// loop that it runs itself while the code that opened it is blocked. Each new dialog is first
// recorded in seen_, and its position there picks the answer; the fallbacks apply where no answer
// is left. Polling needs a running event loop in the thread that made this object.
DialogAnswerer::DialogAnswerer(std::vector<Answer> answers) : answers_(std::move(answers)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

DialogAnswerer::~DialogAnswerer() {
    timer_.stop();
}

void DialogAnswerer::poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible() || dialog == answered_) {
        return;
    }
    answered_ = dialog;
    SeenDialog seen{QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(),
                    dialog->windowTitle(), QString()};
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box != nullptr) {
        seen.text = box->text();
    }
    // Taken before the push, so the first dialog gets answers_[0]. An empty function in the list
    // leaves its dialog to the fallbacks below.
    const size_t index = seen_.size();
    seen_.push_back(seen);
    if (index < answers_.size() && answers_[index]) {
        answers_[index](dialog);
    } else if (box != nullptr && box->defaultButton() != nullptr) {
        box->defaultButton()->click();
    } else if (auto* d = qobject_cast<QDialog*>(dialog)) {
        d->reject();
    }
    // A dialog that stays open (an answer that did not close it) is not answered twice.
    if (!dialog->isVisible()) {
        answered_ = nullptr;
    }
}

} // namespace vrin::test
