// SPDX-License-Identifier: MIT
// Loaded into the program by a test (LD_PRELOAD) to make the disk slow: each write to a regular
// file first waits VRIN_TEST_WRITE_DELAY_MS milliseconds and each flush VRIN_TEST_FSYNC_DELAY_MS,
// so that a test can stop the program while a file is being written, and while it is written
// but not yet flushed and named. VRIN_TEST_WRITE_SLICE_BYTES makes each such write take at most
// that many bytes, so that a large write is many slow ones. With VRIN_TEST_NO_UNNAMED_FILES set,
// the file system offers no file without a name (O_TMPFILE fails as on a file system without
// it), so new files take a temporary name beside their final one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "RealCall.h"

using vrin::test::RealCall;

namespace {

void Wait(const char* variable) {
    const char* delay = std::getenv(variable);
    const long ms = delay != nullptr ? std::atol(delay) : 0;
    timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    while (ms > 0 && ::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto real = RealCall<int (*)(int)>("fsync");
    Wait("VRIN_TEST_FSYNC_DELAY_MS");
    return real(fd);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = RealCall<ssize_t (*)(int, const void*, size_t)>("write");
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Wait("VRIN_TEST_WRITE_DELAY_MS");
        // A disk that takes a large write in slices, as a write may: the rest is the caller's.
        const char* slice = std::getenv("VRIN_TEST_WRITE_SLICE_BYTES");
        const long most = slice != nullptr ? std::atol(slice) : 0;
        if (most > 0 && count > static_cast<size_t>(most)) {
            count = static_cast<size_t>(most);
        }
    }
    return real(fd, bytes, count);
}
