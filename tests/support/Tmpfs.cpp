// SPDX-License-Identifier: MIT
#include "Tmpfs.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace vrin::test {

// Mounts in the constructor and detaches in the destructor; mode 0777 lets users other than root
// write there.
ScopedTmpfs::ScopedTmpfs(const std::string& path, const std::string& size) : path_(path) {
    const std::string options = "size=" + size + ",mode=0777";
    if (::mount("vrin-test", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                options.c_str()) == 0) {
        mounted_ = true;
    } else {
        error_ = std::strerror(errno);
    }
}

ScopedTmpfs::~ScopedTmpfs() {
    // After a refused mount, detaching could take away something else mounted on the same path.
    if (mounted_) {
        ::umount2(path_.c_str(), MNT_DETACH);
    }
}

} // namespace vrin::test
