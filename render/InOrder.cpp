// SPDX-License-Identifier: MIT
#include "render/InOrder.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vrin::render {

size_t ResultsInFlight(unsigned threads) {
    return threads <= 1 ? 1 : 2 * static_cast<size_t>(threads);
}

void MakeInOrder(size_t count, unsigned threads,
                 const std::function<std::string(size_t, unsigned)>& make,
                 const std::function<void(size_t, std::string&)>& consume) {
    if (threads <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) {
            std::string result = make(i, 0);
            consume(i, result);
        }
        return;
    }

    const size_t ahead = ResultsInFlight(threads); // results that may wait
    std::mutex mutex;
    std::condition_variable changed;
    // Result i waits in slot i % ahead: a worker takes i only once i - ahead is handed on, so the
    // slots are as many as the results that may wait, however long the run.
    std::vector<std::optional<std::string>> results(ahead);
    std::vector<std::exception_ptr> failures(ahead);
    size_t next = 0;     // the next index a worker takes
    size_t consumed = 0; // results handed on so far
    bool stop = false;

    auto work = [&](unsigned worker) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= count || next < consumed + ahead; });
            if (stop || next >= count) {
                return;
            }
            const size_t i = next++;
            lock.unlock();
            std::optional<std::string> result;
            std::exception_ptr failure;
            try {
                result = make(i, worker);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            results[i % ahead] = std::move(result);
            failures[i % ahead] = failure;
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    // Stops and joins the workers on every path out of here.
    struct Joiner {
        std::vector<std::thread>& workers;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Joiner() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& worker : workers) {
                worker.join();
            }
        }
    } joiner{workers, mutex, changed, stop};
    for (unsigned t = 0; t < threads && t < count; ++t) {
        workers.emplace_back(work, t);
    }

    for (size_t i = 0; i < count; ++i) {
        std::string result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            const size_t slot = i % ahead;
            changed.wait(lock,
                         [&] { return results[slot].has_value() || failures[slot] != nullptr; });
            if (failures[slot]) {
                std::rethrow_exception(failures[slot]);
            }
            result = std::move(*results[slot]);
            results[slot].reset();
        }
        consume(i, result);
        {
            std::lock_guard<std::mutex> lock(mutex);
            consumed = i + 1;
        }
        changed.notify_all();
    }
}

} // namespace vrin::render
