/*
 * Gives each test a temporary folder of its own as the working folder and turns what a step does
 * into an Outcome that can be compared: the kind of exception, its message, or the string the step
 * returned. Where the tests run as root, file modes would not hold a step back, so a step can run
 * in a forked child that has become an unprivileged user and sends its Outcome back through a
 * pipe. GiveToNobody hands files over to that same user beforehand. The byte and listing helpers
 * show what a step left on disk.
 */
#include "SettingsFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Errors.h"

namespace fs = std::filesystem;

namespace vrin::test {

namespace {

constexpr uid_t NobodyId = 65534;

// Restores write and search permission everywhere below `dir`, so that a plain user can remove a
// folder that a test made read-only.
void makeRemovable(const fs::path& dir) {
    // Errors are dropped because this is cleanup. The top folder comes first, since without read
    // and search permission on it the iterator could not enter.
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(dir, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links, so without the second test a link would change the mode of a
        // folder outside `dir`. A folder gets its permissions before the increment that descends
        // into it.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

// The first cast that matches wins, so a type has to be tested before any base class of its own.
std::string kindOf(const std::exception& error) {
    if (dynamic_cast<const FileOpenError*>(&error)) {
        return "FileOpenError";
    }
    if (dynamic_cast<const FileCreateError*>(&error)) {
        return "FileCreateError";
    }
    if (dynamic_cast<const StreamWriteError*>(&error)) {
        return "StreamWriteError";
    }
    if (dynamic_cast<const FileTooLargeError*>(&error)) {
        return "FileTooLargeError";
    }
    if (dynamic_cast<const ConversionError*>(&error)) {
        return "ConversionError";
    }
    if (dynamic_cast<const VrinError*>(&error)) {
        return "VrinError";
    }
    return "other exception";
}

// One write may take only part of the bytes, so it goes on from `done` until all are taken.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The outcome travels through the pipe as three strings, each preceded by its length.
std::string pack(const Outcome& outcome) {
    // A note "ok" with empty kind and message becomes "0 0 2 ok". The lengths let a part hold
    // spaces or line breaks without escaping.
    std::ostringstream out;
    for (const std::string* part : {&outcome.kind, &outcome.message, &outcome.note}) {
        out << part->size() << ' ' << *part;
    }
    return out.str();
}

Outcome unpack(const std::string& bytes) {
    std::istringstream in(bytes);
    Outcome outcome;
    for (std::string* part : {&outcome.kind, &outcome.message, &outcome.note}) {
        size_t size = 0;
        if (!(in >> size) || in.get() != ' ') {
            return {"no outcome from the child", bytes, ""};
        }
        part->resize(size);
        in.read(part->data(), static_cast<std::streamsize>(size));
    }
    return outcome;
}

} // namespace

void SettingsFolder::SetUp() {
    previous_ = fs::current_path().string();
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so afterwards `pattern` is the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrin-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    path_ = pattern;
    // mkdtemp makes the folder with mode 0700, which the unprivileged child could not enter.
    ASSERT_EQ(::chmod(path_.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(path_.c_str()), 0);
}

void SettingsFolder::TearDown() {
    // Either path is still empty if SetUp failed early. The working folder is left before it is
    // removed.
    if (!previous_.empty()) {
        EXPECT_EQ(::chdir(previous_.c_str()), 0);
    }
    if (!path_.empty()) {
        makeRemovable(path_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so a failed write shows in the stream state tested next.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The link itself is examined, not its target. Entries look like "d sub" and "f
        // sub/a.ini".
        const fs::file_type type = it->symlink_status().type();
        const char mark = type == fs::file_type::regular     ? 'f'
                          : type == fs::file_type::directory ? 'd'
                          : type == fs::file_type::symlink   ? 'l'
                          : type == fs::file_type::fifo      ? 'p'
                                                             : '?';
        entries.insert(std::string(1, mark) + " " + it->path().lexically_relative(dir).string());
    }
    EXPECT_FALSE(error) << error.message();
    return entries;
}

void GiveToNobody(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), NobodyId, NobodyId), 0) << std::strerror(errno);
    }
}

Outcome Capture(const std::function<std::string()>& step) {
    Outcome outcome;
    try {
        outcome.note = step();
    } catch (const std::exception& error) {
        outcome.kind = kindOf(error);
        outcome.message = error.what();
    }
    return outcome;
}

// Changes that `step` makes to memory stay in the child; only the Outcome and its effects on files
// reach the caller.
Outcome CaptureAsNobody(const std::function<std::string()>& step) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"pipe failed", std::strerror(errno), ""};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"fork failed", std::strerror(errno), ""};
    }
    if (child == 0) {
        ::close(channel[0]);
        Outcome outcome;
        // Groups go before the user id, because after setresuid the process has no right left to
        // change them.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
             ::setresuid(NobodyId, NobodyId, NobodyId) != 0)) {
            outcome = {"cannot become nobody", std::strerror(errno), ""};
        } else {
            outcome = Capture(step);
        }
        // _exit skips the exit handlers and stdio buffers copied from the test process.
        const bool sent = writeAll(channel[1], pack(outcome));
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    // Reading to the end comes before waitpid: a child with more to send than the pipe holds would
    // otherwise block forever.
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"the child failed", "status " + std::to_string(status), ""};
    }
    return unpack(bytes);
}

} // namespace vrin::test
