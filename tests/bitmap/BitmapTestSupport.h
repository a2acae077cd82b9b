// Helpers of the bitmap tests: a fresh working folder per test, the file's bytes and pixels as
// independent readers see them, and the failures made real (a full disk, a folder that cannot be
// written).
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vrin::test {

// A fresh temporary folder that is the working folder for the life of the object; the previous
// working folder comes back and the folder is removed afterwards.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::string& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;

  private:
    std::string previous_;
    std::string path_;
};

// Changes the working folder for a scope.
class ScopedChdir {
  public:
    explicit ScopedChdir(const std::string& path);
    ~ScopedChdir();
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;

  private:
    std::string previous_;
};

// A small tmpfs mounted on `path` (which must exist) for a scope. mounted() is false, with the
// reason in error(), where the system refuses the mount (not root, no mount rights).
class ScopedTmpfs {
  public:
    ScopedTmpfs(const std::string& path, const std::string& size);
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

  private:
    std::string path_;
    bool mounted_ = false;
    std::string error_;
};

// For a scope, file access of this thread is checked as the user nobody (uid and gid 65534), so
// that root, too, meets a folder it may not write. Does nothing where the process is not root.
class ScopedAccessAsNobody {
  public:
    ScopedAccessAsNobody();
    ~ScopedAccessAsNobody();
    ScopedAccessAsNobody(const ScopedAccessAsNobody&) = delete;
    ScopedAccessAsNobody& operator=(const ScopedAccessAsNobody&) = delete;

  private:
    bool active_ = false;
};

std::string ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::string& bytes);

// Little-endian fields of a byte string.
uint32_t U16At(const std::string& bytes, size_t offset);
uint32_t U32At(const std::string& bytes, size_t offset);

// The file decoded by Qt's image reader, as RGB32; a null image where it cannot read it.
QImage ReadWithQt(const std::string& fileName);

// ImageMagick, found on the PATH at build time; nothing where it is not installed.
std::optional<std::string> ImageMagickTool(const char* name);
// `identify -format "%m %w %h"` of the file ("BMP 320 240"); throws where identify fails.
std::string IdentifyWithImageMagick(const std::string& fileName);
// The file decoded by ImageMagick's convert into 8-bit RGB, as RGB32; throws where it fails.
QImage ReadWithImageMagick(const std::string& fileName);

// The first pixel where `actual` differs from `expected` after `mask` is applied to each
// channel, as "x,y: expected #rrggbb, got #rrggbb"; empty where all agree and sizes match.
std::string FirstDifference(const QImage& expected, const QImage& actual, uint8_t mask = 0xFF);

// The pixels whose colour is not `background`: the outline of what was drawn on it.
std::set<std::pair<int, int>> Shape(const QImage& image, QRgb background);

} // namespace vrin::test
