// SPDX-License-Identifier: MIT
// A fresh temporary folder that is the working folder for the life of the object: the program
// keeps its settings file and bitmaps there. The previous working folder comes back and the folder
// is removed afterwards, also where a test made parts of it read-only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vrin::test {

class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::string& path() const { return path_; }
    // The full name of `name` in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;

  private:
    std::string previous_;
    std::string path_;
};

// A test that runs in its own working folder.
class WorkingFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_.emplace(); }
    void TearDown() override { folder_.reset(); }
    const std::string& path() const { return folder_->path(); }

  private:
    std::optional<WorkingFolder> folder_;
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

} // namespace vrin::test
