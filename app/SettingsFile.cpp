#include "SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>

#include "Errors.h"
#include "IntText.h"

namespace vrin {

namespace {

// Closes a descriptor on every path out of the load.
class FdCloser {
  public:
    explicit FdCloser(int fd) : fd_(fd) {}
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    ~FdCloser() { ::close(fd_); }

  private:
    int fd_;
};

std::string errnoText(int error) {
    return std::strerror(error);
}

// Reads the whole file, at most SettingsFileLimit + 1 bytes, so that a file that keeps growing
// cannot exhaust memory. Only a regular file is read: a FIFO, a device (also behind a link) or a
// folder fails to open. O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
std::string readSettingsBytes(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw FileOpenError(fileName, errnoText(errno));
    }
    FdCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw FileOpenError(fileName, errnoText(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        throw FileOpenError(fileName, errnoText(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileOpenError(fileName, "Not a regular file");
    }
    if (info.st_size > SettingsFileLimit) {
        throw FileTooLargeError(fileName, SettingsFileLimit);
    }
    // A regular file reads the same with or without O_NONBLOCK; clear it all the same.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }

    std::string bytes(static_cast<size_t>(SettingsFileLimit) + 1, '\0');
    size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, &bytes[total], bytes.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw FileOpenError(fileName, errnoText(errno));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    if (total > static_cast<size_t>(SettingsFileLimit)) {
        throw FileTooLargeError(fileName, SettingsFileLimit);
    }
    bytes.resize(total);
    return bytes;
}

// Only a regular file (or no file) of that name is replaced by a save: a folder, a FIFO or a
// device behind a link fails as a file that cannot be created, and stays what it was. Without
// this check the atomic rename would put a plain file in place of a device node.
void checkSaveTarget(const std::string& fileName) {
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return; // no file, or a link to a file still to be created
        }
        throw FileCreateError(fileName, errnoText(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        throw FileCreateError(fileName, errnoText(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileCreateError(fileName, "Not a regular file");
    }
}

// Writes `bytes` to a new file in the folder of `fileName` (the folder of the link's target where
// it is a symbolic link) and renames it over the old file, which keeps its permissions. On any
// failure the temporary file is removed and the old file stays as it was.
void replaceSettingsBytes(const std::string& fileName, const std::string& bytes) {
    checkSaveTarget(fileName);
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileCreateError(fileName, file.errorString().toStdString());
    }
    const auto size = static_cast<qint64>(bytes.size());
    // The explicit flush matters: commit() does not notice a buffered write that fails on a full
    // disk, and would rename an empty file over the old one.
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw StreamWriteError(reason);
    }
    if (!file.commit()) {
        const std::string reason = file.errorString().toStdString();
        if (file.error() == QFileDevice::RenameError) {
            throw FileCreateError(fileName, reason);
        }
        throw StreamWriteError(reason);
    }
}

// Lines 1 to 4 go to the numeric settings with SetValue, lines 5 to 7 to the choices with
// SetItemIndex; each assignment runs its rules before the next line is read.
void applyLines(FlakeSettings& settings, const LineList& lines) {
    SpinSetting* const spins[] = {&settings.Turn, &settings.Color, &settings.Comb, &settings.Core};
    ChoiceSetting* const choices[] = {&settings.BitmapSize, &settings.BgColor,
                                      &settings.Information};
    static const std::string missingLine;
    size_t line = 0;
    const auto nextLine = [&]() -> const std::string& {
        const std::string& text = line < lines.size() ? lines[line] : missingLine;
        ++line;
        return text;
    };
    for (SpinSetting* spin : spins) {
        spin->SetValue(StrToInt(nextLine()));
    }
    for (ChoiceSetting* choice : choices) {
        choice->SetItemIndex(StrToInt(nextLine()));
    }
}

} // namespace

bool SettingsFileExists(const std::string& fileName) {
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void SetLinesText(LineList& lines, const std::string& text) {
    lines.clear();
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
}

void LoadSettingsText(FlakeSettings& settings, LineList& lines, const std::string& text,
                      const std::string& fileName) {
    if (text.size() > static_cast<size_t>(SettingsFileLimit)) {
        throw FileTooLargeError(fileName, SettingsFileLimit);
    }
    SetLinesText(lines, text);
    applyLines(settings, lines);
}

void LoadSettingsFile(FlakeSettings& settings, LineList& lines, const std::string& fileName) {
    LoadSettingsText(settings, lines, readSettingsBytes(fileName), fileName);
}

std::string SettingsText(const FlakeSettings& settings, LineList& lines) {
    lines.clear();
    lines.push_back(IntToStr(settings.Turn.GetValue()));
    lines.push_back(IntToStr(settings.Color.GetValue()));
    lines.push_back(IntToStr(settings.Comb.GetValue()));
    lines.push_back(IntToStr(settings.Core.GetValue()));
    lines.push_back(IntToStr(settings.BitmapSize.ItemIndex()));
    lines.push_back(IntToStr(settings.BgColor.ItemIndex()));
    lines.push_back(IntToStr(settings.Information.ItemIndex()));
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void SaveSettingsFile(const FlakeSettings& settings, LineList& lines, const std::string& fileName) {
    replaceSettingsBytes(fileName, SettingsText(settings, lines));
}

} // namespace vrin
