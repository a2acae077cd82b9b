// SPDX-License-Identifier: MIT
#include "Privileges.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Errors.h"

namespace vrin::test {

namespace {

// Runs a step and turns what it throws into plain strings, either in this process or in a forked
// child that first gives up root. An exception cannot cross from one process to another, so the
// child packs its outcome into a pipe; the parent reads to the end, collects the child's exit
// status and unpacks. Separately, a scope object changes just the file-system ids of the calling
// thread. Where the process is not root, the changes of identity are skipped.
constexpr uid_t NobodyId = 65534;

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
    // The general type comes last, because a cast to it would also match every type derived from
    // it and hide the more specific name.
    if (dynamic_cast<const VrinError*>(&error)) {
        return "VrinError";
    }
    return "other exception";
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A signal can end a write after part of the bytes, so the loop goes on from what was
        // taken, and it retries where nothing was.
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
    std::ostringstream out;
    for (const std::string* part : {&outcome.kind, &outcome.message, &outcome.note}) {
        // The kind "VrinError" with the message "no" and an empty note becomes "9 VrinError2 no0
        // ". Thanks to the lengths, the strings may hold spaces, digits and line breaks
        // themselves.
        out << part->size() << ' ' << *part;
    }
    return out.str();
}

Outcome unpack(const std::string& bytes) {
    std::istringstream in(bytes);
    Outcome outcome;
    for (std::string* part : {&outcome.kind, &outcome.message, &outcome.note}) {
        size_t size = 0;
        // Reading the number stops at the space, and get() takes exactly that one, so a string
        // that itself begins with a space keeps it.
        if (!(in >> size) || in.get() != ' ') {
            return {"no outcome from the child", bytes, ""};
        }
        part->resize(size);
        in.read(part->data(), static_cast<std::streamsize>(size));
    }
    return outcome;
}

} // namespace

void GiveToNobody(const std::string& path) {
    if (::geteuid() == 0) {
        // lchown changes a symbolic link itself and not the file it points to.
        if (::lchown(path.c_str(), NobodyId, NobodyId) != 0) {
            throw std::runtime_error("cannot give " + path + " to nobody: " + std::strerror(errno));
        }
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

Outcome CaptureAsNobody(const std::function<std::string()>& step) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"pipe failed", std::strerror(errno), ""};
    }
    // The child works on a copy of the memory, so variables the step changes stay unchanged in the
    // parent; what the step has to tell must go into its note.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"fork failed", std::strerror(errno), ""};
    }
    if (child == 0) {
        ::close(channel[0]);
        Outcome outcome;
        // The groups must go first: once the user id is no longer 0, the process may not change
        // them. Setting the real, effective and saved ids together leaves no root id to return to.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyId, NobodyId, NobodyId) != 0 ||
             ::setresuid(NobodyId, NobodyId, NobodyId) != 0)) {
            outcome = {"cannot become nobody", std::strerror(errno), ""};
        } else {
            outcome = Capture(step);
        }
        const bool sent = writeAll(channel[1], pack(outcome));
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    // The pipe is drained before waitpid, because a child whose outcome exceeds the pipe's
    // capacity blocks until someone reads. The end of the data is seen only since the parent has
    // closed its own write end above.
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
    // Covers a child ended by a signal, for instance a crash in the step, and one that could not
    // send its whole outcome.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {"the child failed", "status " + std::to_string(status), ""};
    }
    return unpack(bytes);
}

ScopedAccessAsNobody::ScopedAccessAsNobody() {
    if (::geteuid() != 0) {
        return;
    }
    // Leaving file-system uid 0 also drops the capabilities that would override the file modes;
    // going back to 0 restores them. Both calls act on this thread only.
    ::setfsgid(NobodyId);
    ::setfsuid(NobodyId);
    // Tells the destructor that there are ids to put back; without root it stays false and nothing
    // is touched.
    active_ = true;
}

ScopedAccessAsNobody::~ScopedAccessAsNobody() {
    if (active_) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
}

} // namespace vrin::test
