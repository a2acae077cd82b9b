// SPDX-License-Identifier: MIT
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vrin::test {

// Binds to loopback only and starts the accepting thread last, when the listener and port are
// already set.
SilentServer::SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run for a constructor that throws, so the socket is closed here.
        if (listener_ >= 0) {
            ::close(listener_);
        }
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        for (;;) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                return; // the listener was shut down
            }
            // connections() may read the list from another thread while this one adds to it.
            const std::lock_guard<std::mutex> lock(mutex_);
            accepted_.push_back(connection);
        }
    });
}

// Shutting the listener down wakes the blocked accept4, which then fails and ends the thread.
SilentServer::~SilentServer() {
    ::shutdown(listener_, SHUT_RDWR);
    // After the join nothing else adds to accepted_, so it is walked without the lock.
    thread_.join();
    ::close(listener_);
    for (const int connection : accepted_) {
        ::close(connection);
    }
}

QByteArray SilentServer::address() const {
    return "127.0.0.1:" + QByteArray::number(port_);
}

int SilentServer::connections() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(accepted_.size());
}

} // namespace vrin::test
