// SPDX-License-Identifier: MIT
// A print server that takes every connection on 127.0.0.1 and never answers: it reads nothing
// and writes nothing, and keeps the connections open until it goes.
#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vrin::test {

class SilentServer {
  public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // "127.0.0.1:port", as CUPS_SERVER takes it.
    QByteArray address() const;
    // The connections taken so far.
    int connections() const;

  private:
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<int> accepted_;
    std::thread thread_;
};

} // namespace vrin::test
