// SPDX-License-Identifier: MIT
#include "qt/ServerTalk.h"

#include <QEventLoop>

#include <atomic>
#include <exception>
#include <thread>

namespace vrin {

void RunWhileDispatching(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    // The thread posts its last event to `loop` before it ends, and `loop` goes after it: the
    // thread is joined on every path.
    struct Joined {
        std::thread thread;
        ~Joined() {
            if (thread.joinable()) {
                thread.join();
            }
        }
    } worker{std::thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    })};
    while (!finished.load()) {
        // -1: the application is quitting and its loops no longer run; the rest of the exchange
        // is then waited for without dispatching, in the join.
        if (loop.exec() == -1) {
            break;
        }
    }
    worker.thread.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace vrin
