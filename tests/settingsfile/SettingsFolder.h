// Test support for the settings file: a private working folder, file helpers, and a way to run
// one step as the unprivileged user nobody, so that permission failures are real under root.
#pragma once

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace vrin::test {

// Makes a fresh folder under $TMPDIR (or /tmp), readable by everyone, and makes it the working
// folder for the test; the old working folder comes back and the folder goes away at the end.
class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Every entry below `dir` (not following links), as "f name", "d sub", "l sub/link", "p fifo"...
std::set<std::string> Listing(const std::string& dir = ".");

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

} // namespace vrin::test
