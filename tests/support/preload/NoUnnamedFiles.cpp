// SPDX-License-Identifier: MIT
// Part of the libraries that tests load into a program (LD_PRELOAD): with
// VRIN_TEST_NO_UNNAMED_FILES set, the file system offers no file without a name (O_TMPFILE fails
// as on a file system without it), so new files take a temporary name beside their final one.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "RealCall.h"

namespace {

int OpenAt(const char* realName, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("VRIN_TEST_NO_UNNAMED_FILES") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto real = vrin::test::RealCall<int (*)(int, const char*, int, ...)>(realName);
    return real(folder, path, flags, mode);
}

mode_t ModeOf(int flags, va_list rest) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(rest, int))
               : 0;
}

} // namespace

// Both names, whichever the program was built to call: a C variadic function cannot pass its
// arguments on, so each is written out.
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
