// SPDX-License-Identifier: MIT
#include "qt/StopSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "base/CarefulFile.h"

namespace vrin {

void WatchStopSignals(std::function<void(int)> firstStop, std::string atOnceMessage) {
    // A signal that the parent had ignored stays ignored: nohup keeps the program running when
    // the terminal goes, and a shell's background job is not stopped by a Ctrl-C meant for the
    // shell.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&stops, signal);
    }
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops, firstStop = std::move(firstStop), message = std::move(atOnceMessage)] {
        bool stopping = false;
        for (;;) {
            int signal = 0;
            if (sigwait(&stops, &signal) != 0) {
                continue;
            }
            if (!stopping) {
                stopping = true;
                firstStop(signal);
                continue;
            }
            RemoveTemporaryFilesInFlight();
            [[maybe_unused]] const ssize_t written =
                ::write(STDERR_FILENO, message.data(), message.size());
            ::_exit(128 + signal);
        }
    }).detach();
}

} // namespace vrin
