// SPDX-License-Identifier: MIT
// The careful file layer on POSIX systems.
#include "base/CarefulFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/file.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "base/CarefulFileTesting.h"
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
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) {
                ::close(fd_);
            }
            fd_ = other.Release();
        }
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and reports the close's own error (0 where it worked).
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int fd_;
};

// Writes all of `count` bytes; 0 or the error that stopped it.
int WriteAll(int fd, const char* data, size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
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

// A new file's bytes through a buffer: large pieces go straight to the descriptor, small ones
// are gathered first. The first error is kept and thrown at once. Every megabyte written is
// handed to the disk at once (on Linux), while the rest is still being made, so that the flush
// at the end has little left to wait for.
class BufferedFileOutput : public ByteOutput {
  public:
    explicit BufferedFileOutput(int fd) : fd_(fd) { buffer_.reserve(Capacity); }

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
        Check(WriteAll(fd_, bytes, count));
        written_ += count;
#ifdef __linux__
        if (written_ - handedOn_ >= WriteBackStep) {
            // Only a start: its errors show again at the flush, which decides.
            ::sync_file_range(fd_, static_cast<off_t>(handedOn_),
                              static_cast<off_t>(written_ - handedOn_), SYNC_FILE_RANGE_WRITE);
            handedOn_ = written_;
        }
#endif
    }

    int fd_;
    std::string buffer_;
    uint64_t written_ = 0;
    uint64_t handedOn_ = 0; // the bytes already handed to the disk
};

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

// A name split into its folder ("." for a bare name, "/" at the root) and its last part.
struct SplitName {
    std::string folder;
    std::string leaf;
};

SplitName Split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder of a file, open for the operations relative to it and for its own flush.
Descriptor OpenFolder(const std::string& fileName, const SplitName& split) {
    if (split.leaf.empty() || split.leaf == "." || split.leaf == "..") {
        throw FileCreateError(fileName, ErrnoText(EISDIR));
    }
    Descriptor folder(::open(split.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    return folder;
}

// Flushes a folder, so that a name made or changed in it survives a power cut; 0 or the error.
// Some file systems cannot flush a folder, which leaves nothing more to do there.
int SyncFolder(const Descriptor& folder) {
    if (::fsync(folder.Get()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        return errno;
    }
    return 0;
}

std::string RandomHex() {
    static thread_local std::random_device entropy;
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    uint64_t bits = (uint64_t{entropy()} << 32) | entropy();
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        out.push_back(Digits[bits & 15]);
    }
    return out;
}

// The temporary names of the writes in progress, as full paths, for RemoveTemporaryFilesInFlight.
std::mutex inFlightMutex;
std::set<std::string>& InFlight() {
    static std::set<std::string> names;
    return names;
}

// A temporary file beside the final name: created exclusively, locked for as long as it is open
// (so that another process cleaning leftovers passes it over), removed on every path unless it
// was given its final name.
class TemporaryFile {
  public:
    TemporaryFile(const std::string& fileName, const Descriptor& folder, const SplitName& split)
        : folder_(folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = "." + split.leaf + "." + RandomHex() + ".tmp";
            const int fd = ::openat(folder.Get(), name_.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
            if (fd < 0) {
                throw FileCreateError(fileName, ErrnoText(errno));
            }
            Descriptor file(fd);
            // Another process may be cleaning leftovers in this very moment: the file is ours
            // only where we hold its lock and the name still leads to it.
            struct stat mine {};
            struct stat named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 ||
                ::fstatat(folder.Get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
                continue;
            }
            file_ = std::move(file);
            path_ = (split.folder == "/" ? std::string() : split.folder) + "/" + name_;
            const std::lock_guard<std::mutex> lock(inFlightMutex);
            InFlight().insert(path_);
            return;
        }
        throw FileCreateError(fileName, ErrnoText(EEXIST));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!named_) {
            ::unlinkat(folder_.Get(), name_.c_str(), 0);
        }
        Forget();
    }
    int Fd() const { return file_.Get(); }
    // Closes now, which ends the lock; 0 or the close's error.
    int Close() { return file_.Close(); }
    const std::string& Name() const { return name_; }
    // The temporary name now is a final one, or is gone: nothing to remove any more.
    void Named() {
        named_ = true;
        Forget();
    }

  private:
    void Forget() {
        const std::lock_guard<std::mutex> lock(inFlightMutex);
        InFlight().erase(path_);
    }
    const Descriptor& folder_;
    std::string name_;
    std::string path_;
    Descriptor file_{-1};
    bool named_ = false;
};

// Removes the leftovers of killed runs for `leaf`: temporary names of ours that no live write
// holds locked. Anything else in the folder stays as it is.
void RemoveLeftovers(const Descriptor& folder, const std::string& leaf) {
    const int scan = ::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) {
        return;
    }
    DIR* const dir = ::fdopendir(scan);
    if (dir == nullptr) {
        ::close(scan);
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' && IsTemporaryNameFor(entry->d_name, leaf)) {
            found.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : found) {
        Descriptor file(::openat(folder.Get(), name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        struct stat named {};
        if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstatat(folder.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
            continue;
        }
        ::unlinkat(folder.Get(), name.c_str(), 0);
    }
}

// Whether new files may be made without a name (O_TMPFILE) at all: tests turn it off to follow
// the way taken on file systems without it.
std::atomic<bool> unnamedFilesAllowed{true};

// A file without a name in `folder`, or -1 where the system or the file system offers none.
// Giving it a name later needs /proc/self/fd, unless the process may link by descriptor.
int OpenUnnamed(const std::string& fileName, const Descriptor& folder) {
#ifdef O_TMPFILE
    if (!unnamedFilesAllowed || ::access("/proc/self/fd", X_OK) != 0) {
        return -1;
    }
    const int fd = ::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        return fd;
    }
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) {
        return -1;
    }
    throw FileCreateError(fileName, ErrnoText(errno));
#else
    (void)fileName;
    (void)folder;
    return -1;
#endif
}

// Gives a finished file without a name the name `leaf` in `folder`; 0 or the error (EEXIST where
// the name is taken).
int LinkUnnamed(int fd, const Descriptor& folder, const std::string& leaf) {
#ifdef AT_EMPTY_PATH
    if (::linkat(fd, "", folder.Get(), leaf.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    if (errno != ENOENT && errno != EPERM) {
        return errno;
    }
#endif
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder.Get(), leaf.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// Gives a finished temporary file the name `leaf` without replacing anything: a rename that
// refuses to replace, so that the temporary name is gone in the same step, or where the file
// system cannot do that, a second link; 0 or the error (EEXIST where the name is taken).
int LinkNamed(const Descriptor& folder, const std::string& temporary, const std::string& leaf,
              bool& moved) {
    moved = false;
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str(),
                    RENAME_NOREPLACE) == 0) {
        moved = true;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
        return errno;
    }
#endif
    return ::linkat(folder.Get(), temporary.c_str(), folder.Get(), leaf.c_str(), 0) == 0 ? 0
                                                                                         : errno;
}

// The leaf of a later name, which must lie in the first name's folder.
std::string LeafInFolder(const std::string& name, const SplitName& first) {
    const SplitName split = Split(name);
    if (split.folder != first.folder || split.leaf.empty()) {
        throw FileCreateError(name, ErrnoText(EXDEV));
    }
    return split.leaf;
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

std::string WriteNewFileUnderFreeName(const NewFileNames& names,
                                      const std::function<void(ByteOutput&)>& produce) {
    // A name taken now costs nothing: it is passed over before any byte is made.
    std::string name = names();
    while (NameExists(name)) {
        name = names();
    }
    const SplitName split = Split(name);
    const Descriptor folder = OpenFolder(name, split);
    std::string leaf = split.leaf;

    Descriptor unnamed(OpenUnnamed(name, folder));
    std::optional<TemporaryFile> temporary;
    if (unnamed.Get() < 0) {
        RemoveLeftovers(folder, leaf);
        temporary.emplace(name, folder, split);
    }
    const int fd = unnamed.Get() >= 0 ? unnamed.Get() : temporary->Fd();
    BufferedFileOutput output(fd);
    produce(output);
    output.Flush();
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        throw StreamWriteError(ErrnoText(errno));
    }

    // The file is whole on the disk: now it gets its name, the first free one.
    bool moved = false;
    for (;;) {
        const int error = temporary ? LinkNamed(folder, temporary->Name(), leaf, moved)
                                    : LinkUnnamed(fd, folder, leaf);
        if (error == 0) {
            break;
        }
        if (error != EEXIST) {
            throw FileCreateError(name, ErrnoText(error));
        }
        name = names();
        leaf = LeafInFolder(name, split);
    }
    if (temporary) {
        if (!moved) {
            ::unlinkat(folder.Get(), temporary->Name().c_str(), 0);
        }
        temporary->Named();
    }
    if (const int error = SyncFolder(folder); error != 0) {
        // The name may not survive a power cut: the save has not worked.
        ::unlinkat(folder.Get(), leaf.c_str(), 0);
        throw StreamWriteError(ErrnoText(error));
    }
    return name;
}

void ReplaceFile(const std::string& fileName, const std::string& bytes) {
    const std::string target = LinkTarget(fileName);
    const SplitName split = Split(target);
    const Descriptor folder = OpenFolder(fileName, split);
    // Only a regular file (or none) is replaced: the rename would otherwise put a plain file in
    // place of a folder or a device node.
    struct stat old {};
    const bool exists = ::fstatat(folder.Get(), split.leaf.c_str(), &old, 0) == 0;
    if (!exists && errno != ENOENT) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    if (exists && S_ISDIR(old.st_mode)) {
        throw FileCreateError(fileName, ErrnoText(EISDIR));
    }
    if (exists && !S_ISREG(old.st_mode)) {
        throw FileCreateError(fileName, "Not a regular file");
    }
    // A file the user may not write, or has made read-only, is not replaced behind his back,
    // also where the administrator's rights would allow it.
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        throw FileCreateError(fileName, ErrnoText((old.st_mode & 0222) == 0 ? EACCES : errno));
    }

    RemoveLeftovers(folder, split.leaf);
    TemporaryFile temporary(fileName, folder, split);
    if (exists && ::fchmod(temporary.Fd(), old.st_mode & 07777) != 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    if (const int error = WriteAll(temporary.Fd(), bytes.data(), bytes.size()); error != 0) {
        throw StreamWriteError(ErrnoText(error));
    }
    if (::fsync(temporary.Fd()) != 0 && errno != EINVAL && errno != EROFS) {
        throw StreamWriteError(ErrnoText(errno));
    }
    if (::renameat(folder.Get(), temporary.Name().c_str(), folder.Get(), split.leaf.c_str()) != 0) {
        throw FileCreateError(fileName, ErrnoText(errno));
    }
    temporary.Named();
    // The close ends the lock, after the rename: a cleaner never takes the file meanwhile.
    if (const int error = temporary.Close(); error != 0) {
        throw StreamWriteError(ErrnoText(error));
    }
    if (const int error = SyncFolder(folder); error != 0) {
        throw StreamWriteError(ErrnoText(error));
    }
}

void RemoveTemporaryFilesInFlight() {
    const std::lock_guard<std::mutex> lock(inFlightMutex);
    for (const std::string& path : InFlight()) {
        ::unlink(path.c_str());
    }
    InFlight().clear();
}

void UseUnnamedFilesForTesting(bool allowed) {
    unnamedFilesAllowed = allowed;
}

} // namespace vrin
