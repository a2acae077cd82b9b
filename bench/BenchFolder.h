// SPDX-License-Identifier: MIT
// A temporary working folder for a whole benchmark run: made under the system's temporary folder,
// the current folder while it lives, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vrin::bench {

class BenchFolder {
  public:
    // `prefix` starts the folder's name, so that a left-over folder tells which run made it.
    explicit BenchFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

  private:
    std::string path_;
};

} // namespace vrin::bench
