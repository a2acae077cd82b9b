/*
 * Puts the bitmap tests into controlled surroundings and reads back what they wrote. The scoped
 * classes change state of the process or thread in the constructor (working folder, mount,
 * file-system ids) and undo it in the destructor, so nested ones must end in reverse order.
 * Relative file names depend on the working folder they set. Both image readers deliver RGB32, one
 * through Qt and one through ImageMagick run as a child process, and FirstDifference and Shape
 * then work on those pixels.
 */
#include "BitmapTestSupport.h"

#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vrin::test {

namespace fs = std::filesystem;

WorkingFolder::WorkingFolder() : previous_(fs::current_path().string()) {
    // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
    // holds the real name.
    std::string pattern = (fs::temp_directory_path() / "vrin-bitmap-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    path_ = pattern;
    fs::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    // The folder is left before it is removed. The error_code overloads report failures without
    // throwing, as a destructor must not throw.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> WorkingFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

ScopedChdir::ScopedChdir(const std::string& path) : previous_(fs::current_path().string()) {
    // If this throws, the object was not built, its destructor does not run and the working folder
    // is unchanged.
    fs::current_path(path);
}

ScopedChdir::~ScopedChdir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

ScopedTmpfs::ScopedTmpfs(const std::string& path, const std::string& size) : path_(path) {
    const std::string options = "size=" + size + ",mode=0777";
    if (::mount("vrin-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        // errno is turned into text at once, before another call can change it.
        error_ = std::strerror(errno);
    }
}

ScopedTmpfs::~ScopedTmpfs() {
    // Unmounts only what the constructor mounted. MNT_DETACH takes the mount out of the tree even
    // while something still uses it.
    if (mounted_) {
        ::umount2(path_.c_str(), MNT_DETACH);
    }
}

ScopedAccessAsNobody::ScopedAccessAsNobody() {
    // A user other than root is already held to the file modes and needs no change.
    if (::geteuid() != 0) {
        return;
    }
    // Leaving file-system uid 0 also drops the capabilities that would override the file modes;
    // going back to 0 restores them. Both calls act on this thread only.
    ::setfsgid(65534);
    ::setfsuid(65534);
    active_ = true;
}

ScopedAccessAsNobody::~ScopedAccessAsNobody() {
    // Going back to 0 is right because active_ is set only when the effective uid was 0.
    if (active_) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
}

std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + fileName);
    }
    // Stream buffer iterators copy the raw bytes; formatted reading would skip white space.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary);
    out << bytes;
    // Flushing brings a write error out here, where it can be thrown; the stream's destructor
    // would swallow it.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + fileName);
    }
}

uint32_t U16At(const std::string& bytes, size_t offset) {
    // Going through unsigned char keeps a byte such as 0xE6 at 230 where char is signed. at()
    // throws when the offset lies past the end.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset))) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(offset + 1))) << 8;
}

uint32_t U32At(const std::string& bytes, size_t offset) {
    // The low half comes first: 40 01 00 00 gives 0x0140 | 0 << 16 = 320.
    return U16At(bytes, offset) | U16At(bytes, offset + 2) << 16;
}

QImage ReadWithQt(const std::string& fileName) {
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

std::optional<std::string> ImageMagickTool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

namespace {

QByteArray run(const std::string& program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromStdString(program), arguments);
    // waitForFinished takes milliseconds, so this allows two minutes, and it also returns false
    // when the program could not start. The exit code has a meaning only after a normal exit, so
    // it is tested last.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        throw std::runtime_error(program +
                                 " failed: " + process.readAllStandardError().toStdString());
    }
    return process.readAllStandardOutput();
}

std::string tool(const char* name) {
    const auto path = ImageMagickTool(name);
    if (!path) {
        // Throws instead of skipping, so tests ask ImageMagickTool() first.
        throw std::runtime_error(std::string("ImageMagick's ") + name + " is not installed");
    }
    return *path;
}

} // namespace

std::string IdentifyWithImageMagick(const std::string& fileName) {
    return run(tool("identify"), {"-format", "%m %w %h", QString::fromStdString(fileName)})
        .toStdString();
}

QImage ReadWithImageMagick(const std::string& fileName) {
    const std::string size = IdentifyWithImageMagick(fileName);
    std::istringstream fields(size);
    std::string format;
    int width = 0;
    int height = 0;
    // The format name is read just to get past it. If the text does not parse, a size stays 0 and
    // the check below throws.
    fields >> format >> width >> height;
    // The raw output has no header, so the size has to come from identify.
    const QByteArray rgb =
        run(tool("convert"), {QString::fromStdString(fileName), "-depth", "8", "rgb:-"});
    // Starting with qsizetype makes the whole product wide. 320 x 240 pixels must give 230 400
    // bytes.
    if (width <= 0 || height <= 0 || rgb.size() != qsizetype{3} * width * height) {
        throw std::runtime_error("convert gave " + std::to_string(rgb.size()) + " bytes for " +
                                 size);
    }
    QImage image(width, height, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // p runs on from row to row, as the raw rows have no padding, while the image's rows are
        // found through scanLine.
        for (int x = 0; x < width; ++x, p += 3) {
            line[x] = qRgb(p[0], p[1], p[2]);
        }
    }
    return image;
}

std::string FirstDifference(const QImage& expected, const QImage& actual, uint8_t mask) {
    // Sizes are settled first, because the loops below use the same x and y on both images.
    if (expected.size() != actual.size()) {
        std::ostringstream out;
        out << "size " << actual.width() << "x" << actual.height() << ", expected "
            << expected.width() << "x" << expected.height();
        return out.str();
    }
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QRgb m = qRgb(mask, mask, mask);
    for (int y = 0; y < e.height(); ++y) {
        const auto* el = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        const auto* al = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < e.width(); ++x) {
            if ((el[x] & m) != (al[x] & m)) {
                char text[80];
                // Shows the colours before masking, so the two may also differ in bits that the
                // mask ignores.
                std::snprintf(text, sizeof text, "%d,%d: expected #%06x, got #%06x", x, y,
                              el[x] & 0xFFFFFFu, al[x] & 0xFFFFFFu);
                return text;
            }
        }
    }
    return std::string();
}

std::set<std::pair<int, int>> Shape(const QImage& image, QRgb background) {
    std::set<std::pair<int, int>> pixels;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // The top byte is left out on both sides, so alpha in `background` has no effect.
            if ((line[x] & 0xFFFFFFu) != (background & 0xFFFFFFu)) {
                pixels.emplace(x, y);
            }
        }
    }
    return pixels;
}

} // namespace vrin::test
