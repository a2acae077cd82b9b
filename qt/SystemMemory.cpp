// SPDX-License-Identifier: MIT
#include "qt/SystemMemory.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "base/Errors.h"

namespace vrin {

namespace {

constexpr int64_t Unknown = std::numeric_limits<int64_t>::max();

// "MemAvailable:   12345 kB" of /proc/meminfo.
int64_t memAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        std::getline(in, unit);
        if (key == "MemAvailable:") {
            return value * 1024;
        }
    }
    return Unknown;
}

// The limit of a cgroup v2 group less what it uses; Unknown where there is no limit.
int64_t cgroupRoom() {
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    std::string path;
    while (std::getline(self, line)) {
        if (line.rfind("0::", 0) == 0) {
            path = line.substr(3);
        }
    }
    if (path.empty()) {
        return Unknown;
    }
    const std::string dir = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
    std::ifstream maxFile(dir + "/memory.max");
    std::string max;
    if (!(maxFile >> max) || max == "max") {
        return Unknown;
    }
    std::ifstream currentFile(dir + "/memory.current");
    int64_t current = 0;
    currentFile >> current;
    const int64_t limit = std::stoll(max);
    return std::max<int64_t>(limit - current, 0);
}

} // namespace

int64_t AvailableMemoryBytes() {
    try {
        return std::min(memAvailable(), cgroupRoom());
    } catch (const std::exception&) {
        return Unknown;
    }
}

void CheckImageMemory(int64_t width, int64_t height, int64_t bytesPerPixel) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const int64_t available = AvailableMemoryBytes();
    const int64_t room = available - available / 8;
    if (bytesPerPixel > 0 && width > room / bytesPerPixel / height) {
        throw OutOfResourcesError();
    }
}

} // namespace vrin
