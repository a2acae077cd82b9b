// SPDX-License-Identifier: MIT
// Loaded into the program by a test (LD_PRELOAD) to make the disk slow: each write to a regular
// file first waits VRIN_TEST_WRITE_DELAY_MS milliseconds and each flush VRIN_TEST_FSYNC_DELAY_MS,
// so that a test can stop the program while a file is being written, and while it is written
// but not yet flushed and named.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

void Wait(const char* variable) {
    const char* delay = std::getenv(variable);
    const long ms = delay != nullptr ? std::atol(delay) : 0;
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (ms > 0 && ::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

template <class Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    Wait("VRIN_TEST_FSYNC_DELAY_MS");
    return real(fd);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Wait("VRIN_TEST_WRITE_DELAY_MS");
    }
    return real(fd, bytes, count);
}
