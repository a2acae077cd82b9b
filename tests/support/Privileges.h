// SPDX-License-Identifier: MIT
// Permission failures made real: CI runs as root, whom file modes do not stop, so a step that
// must meet a read-only file runs as the unprivileged user nobody.
#pragma once

#include <functional>
#include <string>

namespace vrin::test {

// Hands a file or folder to nobody when the tests run as root; a plain user already owns it.
void GiveToNobody(const std::string& path);

// What a step did: the kind of VrinError it threw (empty when none), its message, and a note the
// step itself returns (for a check made where the step ran).
struct Outcome {
    std::string kind;
    std::string message;
    std::string note;
};

// Runs the step here and captures the error it throws.
Outcome Capture(const std::function<std::string()>& step);

// Runs the step in a child process as nobody (uid and gid 65534, no groups) when the tests run as
// root, as the same plain user otherwise, and brings its outcome back.
Outcome CaptureAsNobody(const std::function<std::string()>& step);

// For a scope, file access of this thread is checked as the user nobody, so that root, too, meets
// a folder it may not write. Does nothing where the process is not root.
class ScopedAccessAsNobody {
  public:
    ScopedAccessAsNobody();
    ~ScopedAccessAsNobody();
    ScopedAccessAsNobody(const ScopedAccessAsNobody&) = delete;
    ScopedAccessAsNobody& operator=(const ScopedAccessAsNobody&) = delete;

  private:
    bool active_ = false;
};

} // namespace vrin::test
