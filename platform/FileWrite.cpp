/*
 * Writes a byte string to a file that must not exist yet, and reports failure by exception. The
 * data is written, flushed and closed in that order, and after a failure in any of these steps the
 * partial file is removed.
 */
#include "FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Errors.h"

namespace vrin {

void WriteNewFile(const std::string& fileName, const std::string& bytes) {
    // O_EXCL makes the existence check and the creation one step, so an existing file is never
    // overwritten.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            throw FileExistsError();
        }
        throw FileCreateError(fileName, std::strerror(errno));
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk instead of
            // looping forever.
            error = written < 0 ? errno : ENOSPC;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Some file systems report a full disk only when the data is flushed or the file closed.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
    }
    // The descriptor is closed even after a failure, but the first error is the one kept.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(fileName.c_str());
        throw StreamWriteError(std::strerror(error));
    }
}

} // namespace vrin
