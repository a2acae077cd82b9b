// The careful file layer on POSIX systems.
#include "base/CarefulFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "base/Errors.h"

namespace vrin {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every path.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Closes now and reports the close's own error (0 where it worked).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int fd_;
};

// Writes all of `count` bytes; 0 or the error that stopped it.
int WriteAll(const Descriptor& file, const char* data, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(file.Get(), data, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : ENOSPC;
        }
        data += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

// Flushes what was written to the disk and closes; 0 or the error. Some file systems report a
// full disk only at the flush or the close.
int SyncAndClose(Descriptor& file) {
    if (::fsync(file.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        return errno;
    }
    return file.Close();
}

// Writes all of `bytes` and flushes them to the disk; 0 or the error that stopped it.
int WriteAllAndSync(Descriptor& file, const std::string& bytes) {
    if (const int error = WriteAll(file, bytes.data(), bytes.size()); error != 0) {
        return error;
    }
    return SyncAndClose(file);
}

// A new file's bytes through a buffer: large pieces go straight to the descriptor, small ones
// are gathered first. The first error is kept and thrown at once. Every megabyte written is
// handed to the disk at once (on Linux), while the rest is still being made, so that the flush
// at the end has little left to wait for.
class BufferedFileOutput : public ByteOutput {
  public:
    explicit BufferedFileOutput(const Descriptor& file) : file_(file) { buffer_.reserve(Capacity); }

    void Write(const char* bytes, size_t count) override {
        if (buffer_.size() + count > Capacity) {
            Flush();
        }
        if (count >= Capacity) {
            WriteOut(bytes, count);
            return;
        }
        buffer_.append(bytes, count);
    }
    void Flush() {
        WriteOut(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  private:
    static constexpr size_t Capacity = size_t{1} << 18;
    static constexpr uint64_t WriteBackStep = uint64_t{1} << 20;
    static void Check(int error) {
        if (error != 0) {
            throw StreamWriteError(ErrnoText(error));
        }
    }
    void WriteOut(const char* bytes, size_t count) {
        Check(WriteAll(file_, bytes, count));
        written_ += count;
#ifdef __linux__
        if (written_ - handedOn_ >= WriteBackStep) {
            // Only a start: its errors show again at the flush, which decides.
            ::sync_file_range(file_.Get(), static_cast<off_t>(handedOn_),
                              static_cast<off_t>(written_ - handedOn_), SYNC_FILE_RANGE_WRITE);
            handedOn_ = written_;
        }
#endif
    }

    const Descriptor& file_;
    std::string buffer_;
    uint64_t written_ = 0;
    uint64_t handedOn_ = 0; // the bytes already handed to the disk
};

// The descriptor of a file made exclusively under that name: never an existing file or link.
int CreateNew(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            throw FileExistsError();
        }
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    return fd;
}

// The file a save really replaces: the end of a chain of symbolic links (also a dangling one,
// whose target is then created), or the name itself.
std::string LinkTarget(const std::string& fileName) {
    std::string path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), &target[0], target.size());
        if (length < 0) {
            return path;
        }
        target.resize(static_cast<size_t>(length));
        if (target.empty() || target[0] != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) {
                target = path.substr(0, slash + 1) + target;
            }
        }
        path = target;
    }
    throw FileCreateError(fileName, ErrnoText(ELOOP));
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

bool RegularFileExists(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameExists(const std::string& fileName) {
    struct stat info {};
    return ::lstat(fileName.c_str(), &info) == 0;
}

std::string ReadWholeFile(const std::string& fileName, int64_t limitBytes) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    Descriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        throw FileOpenError(fileName, ErrnoText(errno));
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        throw FileOpenError(fileName, ErrnoText(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        throw FileOpenError(fileName, ErrnoText(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileOpenError(fileName, "Not a regular file");
    }
    if (info.st_size > limitBytes) {
        throw FileTooLargeError(fileName, limitBytes);
    }
    if (const int flags = ::fcntl(file.Get(), F_GETFL); flags >= 0) {
        ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    }

    // One byte more than the limit, so that a file that grew meanwhile is noticed.
    std::string bytes(static_cast<size_t>(limitBytes) + 1, '\0');
    size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(file.Get(), &bytes[total], bytes.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw FileOpenError(fileName, ErrnoText(errno));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    if (total > static_cast<size_t>(limitBytes)) {
        throw FileTooLargeError(fileName, limitBytes);
    }
    bytes.resize(total);
    return bytes;
}

void WriteNewFile(const std::string& fileName, const std::string& bytes) {
    Descriptor file(CreateNew(fileName));
    if (const int error = WriteAllAndSync(file, bytes); error != 0) {
        ::unlink(fileName.c_str());
        throw StreamWriteError(ErrnoText(error));
    }
}

void WriteNewFile(const std::string& fileName, const std::function<void(ByteOutput&)>& produce) {
    Descriptor file(CreateNew(fileName));
    try {
        BufferedFileOutput output(file);
        produce(output);
        output.Flush();
        if (const int error = SyncAndClose(file); error != 0) {
            throw StreamWriteError(ErrnoText(error));
        }
    } catch (...) {
        file.Close();
        ::unlink(fileName.c_str());
        throw;
    }
}

void ReplaceFile(const std::string& fileName, const std::string& bytes) {
    const std::string target = LinkTarget(fileName);
    // Only a regular file (or none) is replaced: the rename would otherwise put a plain file in
    // place of a folder or a device node.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    if (exists && S_ISDIR(old.st_mode)) {
        throw FileCreateError(fileName, ErrnoText(EISDIR));
    }
    if (exists && !S_ISREG(old.st_mode)) {
        throw FileCreateError(fileName, "Not a regular file");
    }
    // A file the user may not write is not replaced behind his back either.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }

    std::random_device entropy;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = FolderOf(target) + "." + target.substr(target.rfind('/') + 1) + "." +
                    std::to_string(entropy() % 1000000) + ".new";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            throw FileCreateError(fileName, ErrnoText(errno));
        }
    }
    if (fd < 0) {
        throw FileCreateError(fileName, ErrnoText(EEXIST));
    }
    Descriptor file(fd);
    // Removes the temporary file on every failure below.
    struct RemoveUnlessRenamed {
        const std::string& path;
        bool renamed = false;
        ~RemoveUnlessRenamed() {
            if (!renamed) {
                ::unlink(path.c_str());
            }
        }
    } cleanup{temporary};

    if (exists && ::fchmod(file.Get(), old.st_mode & 07777) != 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    if (const int error = WriteAllAndSync(file, bytes); error != 0) {
        throw StreamWriteError(ErrnoText(error));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    cleanup.renamed = true;
}

} // namespace vrin
