// SPDX-License-Identifier: MIT
// The careful file layer on Windows, over the Win32 file API. Names arrive as UTF-8 and go to the
// wide-character functions, so any name the file system holds can be used. The reasons in the
// messages are the system's own texts (FormatMessage), without their closing full stop: the
// error box adds one.
#include "base/CarefulFile.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The layer's own ReplaceFile, not the macro that names the system's ReplaceFileW.
#undef ReplaceFile

#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "base/Errors.h"

namespace vrin {

namespace {

const char* const IsFolderReason = "Is a directory";
const char* const NotRegularReason = "Not a regular file";

std::string toUtf8(const wchar_t* text, int length) {
    if (length <= 0) {
        return std::string();
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return std::string();
    }
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], size, nullptr, nullptr);
    return out;
}

// The system's text for an error code, on one line and without its final full stop.
std::string systemReason(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) {
        text = toUtf8(buffer, static_cast<int>(length));
    }
    if (buffer != nullptr) {
        LocalFree(buffer);
    }
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) {
        text = "System error " + std::to_string(error);
    }
    return text;
}

// The wide form of a UTF-8 name; an empty name or one that is no valid UTF-8 throws `Error`.
template <class Error> std::wstring wideName(const std::string& fileName) {
    if (fileName.empty()) {
        throw Error(fileName, systemReason(ERROR_INVALID_NAME));
    }
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fileName.data(),
                                         static_cast<int>(fileName.size()), nullptr, 0);
    if (size <= 0) {
        throw Error(fileName, systemReason(GetLastError()));
    }
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fileName.data(),
                        static_cast<int>(fileName.size()), &out[0], size);
    if (out.find(L'\0') != std::wstring::npos) {
        throw Error(fileName, systemReason(ERROR_INVALID_NAME));
    }
    return out;
}

// True where the name reaches a device (CON, NUL, COM1, \\.\pipe\...) instead of a file: the
// system resolves such names to the device namespace.
bool namesDevice(const std::wstring& name) {
    if (name.rfind(L"\\\\.\\", 0) == 0 || name.rfind(L"\\\\?\\", 0) == 0) {
        return true;
    }
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return false;
    }
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(name.c_str(), size, &full[0], nullptr);
    full.resize(got < size ? got : 0);
    return full.rfind(L"\\\\.\\", 0) == 0;
}

// Closes a handle on every path.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(Handle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            if (valid()) {
                CloseHandle(handle_);
            }
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Closes now; 0 where that worked, else the error.
    DWORD close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) ? 0 : GetLastError();
    }

  private:
    HANDLE handle_;
};

// Writes all of `count` bytes; 0 or the error that stopped it.
DWORD writeAll(const Handle& file, const char* data, size_t count) {
    while (count > 0) {
        const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(file.get(), data, chunk, &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_DISK_FULL;
        }
        data += written;
        count -= written;
    }
    return 0;
}

// Writes all of `bytes` and flushes them to the disk, then closes; 0 or the error that stopped
// it. Some file systems report a full disk only at the flush or the close.
DWORD writeAllAndFlush(Handle& file, const std::string& bytes) {
    if (const DWORD error = writeAll(file, bytes.data(), bytes.size()); error != 0) {
        return error;
    }
    if (!FlushFileBuffers(file.get())) {
        const DWORD error = GetLastError();
        // A medium that cannot be flushed (some network shares) still holds what was written.
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) {
            return error;
        }
    }
    return file.close();
}

// The file a save really replaces: the end of a symbolic link (as the system resolves it), or
// the name itself.
std::wstring linkTarget(const std::wstring& name, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return name;
    }
    Handle link(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!link.valid()) {
        return name;
    }
    std::vector<wchar_t> buffer(32768);
    const DWORD length =
        GetFinalPathNameByHandleW(link.get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length == 0 || length >= buffer.size()) {
        return name;
    }
    return std::wstring(buffer.data(), length);
}

std::wstring folderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring leafOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Twelve hex digits for a temporary name.
std::wstring randomHex() {
    static std::mutex mutex;
    static std::random_device entropy;
    uint64_t bits = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        bits = (uint64_t{entropy()} << 32) | entropy();
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    bits ^= static_cast<uint64_t>(now.QuadPart) * 0x9E3779B97F4A7C15ull ^ GetCurrentProcessId();
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        out.push_back(digits[bits & 15]);
    }
    return out;
}

// The temporary names of the writes in progress, for RemoveTemporaryFilesInFlight.
std::mutex inFlightMutex;
std::set<std::wstring>& inFlight() {
    static std::set<std::wstring> names;
    return names;
}

// Removes the leftovers of killed runs for `leaf` in `folder`: temporary names of ours. A live
// write holds its temporary file open without sharing, so its deletion fails and it stays.
void removeLeftovers(const std::wstring& folder, const std::wstring& leaf) {
    const std::string leafText = toUtf8(leaf.data(), static_cast<int>(leaf.size()));
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L"." + leaf + L".*.tmp";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::wstring> names;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            IsTemporaryNameFor(toUtf8(name.data(), static_cast<int>(name.size())), leafText)) {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& name : names) {
        DeleteFileW((folder + name).c_str());
    }
}

// A temporary file beside the final name, made exclusively and held open without sharing while
// it is written; removed on every path unless it was moved to its final name.
class TemporaryFile {
  public:
    TemporaryFile(const std::string& fileName, const std::wstring& target, DWORD attributes)
        : file_(INVALID_HANDLE_VALUE) {
        removeLeftovers(folderOf(target), leafOf(target));
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folderOf(target) + L"." + leafOf(target) + L"." + randomHex() + L".tmp";
            const HANDLE made = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            attributes, nullptr);
            if (made != INVALID_HANDLE_VALUE) {
                file_ = Handle(made);
                const std::lock_guard<std::mutex> lock(inFlightMutex);
                inFlight().insert(path_);
                return;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
                path_.clear();
                throw FileCreateError(fileName, systemReason(error));
            }
        }
        path_.clear();
        throw FileCreateError(fileName, systemReason(ERROR_FILE_EXISTS));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (file_.valid()) {
            file_.close();
        }
        if (!moved_ && !path_.empty()) {
            DeleteFileW(path_.c_str());
        }
        forget();
    }
    Handle& file() { return file_; }
    const std::wstring& path() const { return path_; }
    void moved() {
        moved_ = true;
        forget();
    }

  private:
    void forget() {
        const std::lock_guard<std::mutex> lock(inFlightMutex);
        inFlight().erase(path_);
    }
    Handle file_;
    std::wstring path_;
    bool moved_ = false;
};

} // namespace

bool RegularFileExists(const std::string& fileName) {
    std::wstring name;
    try {
        name = wideName<FileOpenError>(fileName);
    } catch (const FileOpenError&) {
        return false;
    }
    if (namesDevice(name)) {
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        return false;
    }
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link counts by what it leads to: a dangling one or one to a folder is no file.
        const std::wstring target = linkTarget(name, data.dwFileAttributes);
        const DWORD attributes = GetFileAttributesW(target.c_str());
        return target != name && attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    }
    return true;
}

bool NameExists(const std::string& fileName) {
    std::wstring name;
    try {
        name = wideName<FileOpenError>(fileName);
    } catch (const FileOpenError&) {
        return false;
    }
    return namesDevice(name) || GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& fileName, int64_t limitBytes) {
    const std::wstring name = wideName<FileOpenError>(fileName);
    // A device or a pipe is refused before it is opened, so that nothing waits on it.
    if (namesDevice(name)) {
        throw FileOpenError(fileName, NotRegularReason);
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileOpenError(fileName, IsFolderReason);
    }
    // Other readers are welcome; no one may change the file while it is read.
    Handle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        throw FileOpenError(fileName, systemReason(GetLastError()));
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        throw FileOpenError(fileName, NotRegularReason);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        throw FileOpenError(fileName, systemReason(GetLastError()));
    }
    if (size.QuadPart > limitBytes) {
        throw FileTooLargeError(fileName, limitBytes);
    }

    // One byte more than the limit, so that a file that grew meanwhile is noticed.
    std::string bytes(static_cast<size_t>(limitBytes) + 1, '\0');
    size_t total = 0;
    while (total < bytes.size()) {
        const size_t want = bytes.size() - total;
        const DWORD chunk = want > (1u << 30) ? (1u << 30) : static_cast<DWORD>(want);
        DWORD got = 0;
        if (!ReadFile(file.get(), &bytes[total], chunk, &got, nullptr)) {
            throw FileOpenError(fileName, systemReason(GetLastError()));
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total > static_cast<size_t>(limitBytes)) {
        throw FileTooLargeError(fileName, limitBytes);
    }
    bytes.resize(total);
    return bytes;
}

namespace {

// A new file's bytes through a buffer: large pieces go straight to the file, small ones are
// gathered first. The first error is thrown at once.
class BufferedFileOutput : public ByteOutput {
  public:
    explicit BufferedFileOutput(const Handle& file) : file_(file) { buffer_.reserve(Capacity); }

    void Write(const char* bytes, size_t count) override {
        if (buffer_.size() + count > Capacity) {
            Flush();
        }
        if (count >= Capacity) {
            check(writeAll(file_, bytes, count));
            return;
        }
        buffer_.append(bytes, count);
    }
    void Flush() {
        check(writeAll(file_, buffer_.data(), buffer_.size()));
        buffer_.clear();
    }

  private:
    static constexpr size_t Capacity = size_t{1} << 18;
    static void check(DWORD error) {
        if (error != 0) {
            throw StreamWriteError(systemReason(error));
        }
    }

    const Handle& file_;
    std::string buffer_;
};

} // namespace

std::string WriteNewFileUnderFreeName(const NewFileNames& names,
                                      const std::function<void(ByteOutput&)>& produce) {
    // A name taken now costs nothing: it is passed over before any byte is made.
    std::string name = names();
    while (NameExists(name)) {
        name = names();
    }
    std::wstring wide = wideName<FileCreateError>(name);
    if (namesDevice(wide)) {
        throw FileCreateError(name, NotRegularReason);
    }
    const std::wstring folder = folderOf(wide);
    TemporaryFile temporary(name, wide, FILE_ATTRIBUTE_NORMAL);
    {
        BufferedFileOutput output(temporary.file());
        produce(output);
        output.Flush();
    }
    if (!FlushFileBuffers(temporary.file().get())) {
        const DWORD error = GetLastError();
        // A medium that cannot be flushed (some network shares) still holds what was written.
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED) {
            throw StreamWriteError(systemReason(error));
        }
    }
    if (const DWORD error = temporary.file().close(); error != 0) {
        throw StreamWriteError(systemReason(error));
    }

    // The file is whole on the disk: now it gets its name, the first free one, in a move that
    // never replaces anything and is itself on the disk when it returns.
    for (;;) {
        if (MoveFileExW(temporary.path().c_str(), wide.c_str(), MOVEFILE_WRITE_THROUGH)) {
            temporary.moved();
            return name;
        }
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED &&
                            GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!taken) {
            throw FileCreateError(name, systemReason(error));
        }
        name = names();
        wide = wideName<FileCreateError>(name);
        if (folderOf(wide) != folder || namesDevice(wide)) {
            throw FileCreateError(name, systemReason(ERROR_NOT_SAME_DEVICE));
        }
    }
}

void ReplaceFile(const std::string& fileName, const std::string& bytes) {
    const std::wstring name = wideName<FileCreateError>(fileName);
    if (namesDevice(name)) {
        throw FileCreateError(fileName, NotRegularReason);
    }
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            throw FileCreateError(fileName, systemReason(error));
        }
    }
    const std::wstring target =
        attributes == INVALID_FILE_ATTRIBUTES ? name : linkTarget(name, attributes);
    if (target != name) {
        attributes = GetFileAttributesW(target.c_str());
    }
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Only a regular file (or none) is replaced: the move would otherwise put a plain file in
    // place of a folder or a device.
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw FileCreateError(fileName, IsFolderReason);
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
        throw FileCreateError(fileName, NotRegularReason);
    }
    // A read-only file is not replaced behind the user's back either.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw FileCreateError(fileName, systemReason(ERROR_ACCESS_DENIED));
    }

    // The new content goes into a temporary file beside the target, with the old file's
    // attributes (hidden, archive ...), and is then moved over it in one step.
    const DWORD keptAttributes =
        exists ? (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED))
               : 0;
    TemporaryFile temporary(fileName, target,
                            keptAttributes == 0 ? FILE_ATTRIBUTE_NORMAL : keptAttributes);
    if (const DWORD error = writeAllAndFlush(temporary.file(), bytes); error != 0) {
        throw StreamWriteError(systemReason(error));
    }
    if (!MoveFileExW(temporary.path().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw FileCreateError(fileName, systemReason(GetLastError()));
    }
    temporary.moved();
}

void RemoveTemporaryFilesInFlight() {
    const std::lock_guard<std::mutex> lock(inFlightMutex);
    for (const std::wstring& path : inFlight()) {
        DeleteFileW(path.c_str());
    }
    inFlight().clear();
}

} // namespace vrin
