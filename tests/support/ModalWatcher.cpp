// SPDX-License-Identifier: MIT
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace vrin::test {

// A 20 ms timer looks for a visible modal QMessageBox, copies what it shows into boxes_ and then
// clicks one of its buttons. The number of boxes recorded so far is the index of the next answer.
// Other kinds of modal dialog are left alone.
ModalWatcher::ModalWatcher(QStringList answers, QWidget* watchedWindow)
    : answers_(std::move(answers)), watched_(watchedWindow) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalWatcher::~ModalWatcher() {
    timer_.stop();
}

void ModalWatcher::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.mainWindowVisible = watched_ != nullptr && watched_->isVisible();
    for (QAbstractButton* b : box->buttons()) {
        // The ampersand marks the keyboard shortcut, so "&Yes" is recorded as "Yes"; the button
        // keeps its own text.
        seen.buttons << b->text().remove(QLatin1Char('&'));
    }
    // Stays the choice where no button carries the wanted text.
    QAbstractButton* choice = box->defaultButton();
    if (!answers_.isEmpty()) {
        // With the answers "Yes" and "No", the first box gets "Yes" and the second and later ones
        // "No".
        const QString wanted = answers_.size() > static_cast<int>(boxes_.size())
                                   ? answers_.at(static_cast<int>(boxes_.size()))
                                   : answers_.back();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == wanted) {
                choice = b;
            }
        }
    }
    // Must come after the choice above, which uses the size before this push as its index.
    boxes_.push_back(seen);
    if (choice != nullptr) {
        choice->click();
    } else {
        box->reject();
    }
}

} // namespace vrin::test
