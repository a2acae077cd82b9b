// SPDX-License-Identifier: MIT
// Loaded into the program by a test (LD_PRELOAD) to make the disk slow: each write to a regular
// file first waits VRIN_TEST_WRITE_DELAY_MS milliseconds and each flush VRIN_TEST_FSYNC_DELAY_MS,
// so that a test can stop the program while a file is being written, and while it is written
// but not yet flushed and named. VRIN_TEST_WRITE_SLICE_BYTES makes each such write take at most
// that many bytes, so that a large write is many slow ones. With VRIN_TEST_NO_UNNAMED_FILES set,
// the file system offers no file without a name (O_TMPFILE fails as on a file system without
// it), so new files take a temporary name beside their final one.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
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
        // A disk that takes a large write in slices, as a write may: the rest is the caller's.
        const char* slice = std::getenv("VRIN_TEST_WRITE_SLICE_BYTES");
        const long most = slice != nullptr ? std::atol(slice) : 0;
        if (most > 0 && count > static_cast<size_t>(most)) {
            count = static_cast<size_t>(most);
        }
    }
    return real(fd, bytes, count);
}

namespace {

int OpenAt(const char* realName, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("VRIN_TEST_NO_UNNAMED_FILES") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = Real<int (*)(int, const char*, int, ...)>(realName);
    return real(folder, path, flags, mode);
}

mode_t ModeOf(int flags, va_list rest) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(rest, int))
               : 0;
}

} // namespace

// Both names, whichever the program was built to call.
extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    return OpenAt("openat", folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(flags, rest);
    va_end(rest);
    return OpenAt("openat64", folder, path, flags, mode);
}
