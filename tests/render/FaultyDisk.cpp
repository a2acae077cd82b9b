// SPDX-License-Identifier: MIT
// Loaded into vrin-render by a test (LD_PRELOAD): one call that the program makes on a file in
// its working folder, or on the folder itself, fails as a failing disk makes it fail.
// VRIN_TEST_FAULT="NAME:N:ERRNO" makes the N-th such call of NAME (write, fsync, close, linkat,
// renameat, renameat2) fail with the error number ERRNO; the call itself is not made (a close
// still closes, a write fills the disk: see below). When it does, "NAME N" is written to the file
// VRIN_TEST_FAULT_LOG, so that the test knows its fault was reached. Calls elsewhere (the font
// caches, the terminal) are left alone. With VRIN_TEST_NO_UNNAMED_FILES set, the file system offers
// no file without a name (O_TMPFILE fails as on a file system without it), so new files take a
// temporary name.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RealCall.h"

using vrin::test::RealCall;

namespace {

std::string FolderOfFd(int fd) {
    char target[PATH_MAX] = {};
    const std::string link =
        fd == AT_FDCWD ? "/proc/self/cwd" : "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// True for a path that is the working folder or a name right inside it.
bool InWorkingFolder(const std::string& path) {
    const std::string cwd = FolderOfFd(AT_FDCWD);
    const size_t slash = path.rfind('/');
    return !cwd.empty() &&
           (path == cwd || (slash != std::string::npos && path.substr(0, slash) == cwd));
}

// A descriptor of the working folder or of a file right inside it (also one without a name).
bool InWorkingFolder(int fd) {
    return InWorkingFolder(FolderOfFd(fd));
}

// A name relative to `folder`, right inside the working folder.
bool InWorkingFolder(int folder, const char* name) {
    if (name[0] == '/') {
        return InWorkingFolder(std::string(name));
    }
    return std::strchr(name, '/') == nullptr && InWorkingFolder(folder);
}

std::atomic<int> counts[6];
const char* const Names[6] = {"write", "fsync", "close", "linkat", "renameat", "renameat2"};

// Counts a call of Names[which] and answers whether it is the one to fail; errno is then set.
bool Fails(int which) {
    const char* fault = std::getenv("VRIN_TEST_FAULT");
    if (fault == nullptr) {
        return false;
    }
    const size_t length = std::strlen(Names[which]);
    if (std::strncmp(fault, Names[which], length) != 0 || fault[length] != ':') {
        return false;
    }
    char* rest = nullptr;
    const long wanted = std::strtol(fault + length + 1, &rest, 10);
    const int error = rest != nullptr && *rest == ':' ? std::atoi(rest + 1) : EIO;
    const int count = ++counts[which];
    if (count != wanted) {
        return false;
    }
    if (const char* log = std::getenv("VRIN_TEST_FAULT_LOG")) {
        if (std::FILE* out = std::fopen(log, "a")) {
            std::fprintf(out, "%s %d\n", Names[which], count);
            std::fclose(out);
        }
    }
    errno = error;
    return true;
}

} // namespace

// The file whose write filled the disk, and the error that every later write to it gets.
std::atomic<int> fullFile{-1};
std::atomic<int> fullError{0};

// A failing write is a disk filling up: the call writes half of its bytes and says so, as a
// short write, and every later write to that file fails; once it is closed (its space given
// back), the disk takes writes again.
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = RealCall<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > STDERR_FILENO && InWorkingFolder(fd)) {
        if (fd == fullFile) {
            errno = fullError;
            return -1;
        }
        if (Fails(0)) {
            fullError = errno;
            fullFile = fd;
            if (count > 1) {
                return real(fd, bytes, count / 2);
            }
            return -1;
        }
    }
    return real(fd, bytes, count);
}

extern "C" int fsync(int fd) {
    static const auto real = RealCall<int (*)(int)>("fsync");
    if (InWorkingFolder(fd) && Fails(1)) {
        return -1;
    }
    return real(fd);
}

extern "C" int close(int fd) {
    static const auto real = RealCall<int (*)(int)>("close");
    int full = fd;
    fullFile.compare_exchange_strong(full, -1);
    if (fd > STDERR_FILENO && InWorkingFolder(fd) && Fails(2)) {
        const int error = errno;
        real(fd);
        errno = error;
        return -1;
    }
    return real(fd);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto real = RealCall<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (InWorkingFolder(toFolder, to) && Fails(3)) {
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = RealCall<int (*)(int, const char*, int, const char*)>("renameat");
    if (InWorkingFolder(toFolder, to) && Fails(4)) {
        return -1;
    }
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    static const auto real =
        RealCall<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (InWorkingFolder(toFolder, to) && Fails(5)) {
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}
