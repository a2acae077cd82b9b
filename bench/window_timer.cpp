// SPDX-License-Identifier: MIT
// Starts a program and measures the time from its start to the moment its window with a given
// title is mapped on the X display: the window is shown. It watches the root window's structure
// events, so it sees the map as it happens instead of polling for it. Then it stops the program
// (SIGTERM, then SIGKILL) and prints the milliseconds on one line.
//
//   window_timer TITLE PROGRAM [ARGS...]
//
// Exit code 0 with the time, 1 when the window did not show within 30 seconds or the program
// ended before, 2 on a usage or display failure.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window's title: _NET_WM_NAME (UTF-8) where set, else WM_NAME.
std::string titleOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName,
                    xcb_atom_t utf8) {
    for (const auto& [atom, type] :
         {std::pair{netWmName, utf8},
          std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        const auto cookie = xcb_get_property(c, 0, window, atom, type, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (reply == nullptr) {
            continue;
        }
        const int length = xcb_get_property_value_length(reply);
        std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<size_t>(length > 0 ? length : 0));
        std::free(reply);
        if (!title.empty()) {
            return title;
        }
    }
    return {};
}

xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void stop(pid_t child) {
    ::kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return;
        }
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_timer TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string wanted = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "window_timer: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atomOf(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomOf(c, "UTF8_STRING");
    xcb_flush(c);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("window_timer: fork");
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror("window_timer: exec");
        std::_Exit(127);
    }

    const int fd = xcb_get_file_descriptor(c);
    while (Clock::now() - start < std::chrono::seconds(30)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && titleOf(c, window, netWmName, utf8) == wanted) {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                stop(child);
                std::printf("%.2f\n", ms);
                xcb_disconnect(c);
                return 0;
            }
        }
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "window_timer: %s ended before its window showed\n", argv[2]);
            xcb_disconnect(c);
            return 1;
        }
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    std::fprintf(stderr, "window_timer: no window \"%s\" within 30 s\n", wanted.c_str());
    stop(child);
    xcb_disconnect(c);
    return 1;
}
