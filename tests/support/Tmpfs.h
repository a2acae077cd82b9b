// SPDX-License-Identifier: MIT
// A full disk made real: a small tmpfs mounted for a scope (needs root, as CI runs).
#pragma once

#include <string>

namespace vrin::test {

// A tmpfs of `size` (as mount takes it: "64k") mounted on `path`, which must exist. mounted() is
// false, with the reason in error(), where the system refuses the mount.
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

} // namespace vrin::test
