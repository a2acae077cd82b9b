// SPDX-License-Identifier: MIT
#include "WorkingFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vrin::test {

namespace fs = std::filesystem;

namespace {

// Restores write and search permission everywhere below `dir`, so that a plain user can remove a
// folder that a test made read-only.
void makeRemovable(const fs::path& dir) {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(dir, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

} // namespace

// Readable by everyone, so that a step run as nobody can reach it.
WorkingFolder::WorkingFolder() : previous_(fs::current_path().string()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrin-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0) {
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    }
    path_ = pattern;
    fs::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    makeRemovable(path_);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> WorkingFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ScopedChdir::ScopedChdir(const std::string& path) : previous_(fs::current_path().string()) {
    fs::current_path(path);
}

ScopedChdir::~ScopedChdir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

} // namespace vrin::test
