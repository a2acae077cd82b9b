// SPDX-License-Identifier: MIT
#include "base/SystemMemory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace vrin {

namespace {

// The whole of a small file; nothing where it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

// A whole number of decimal digits, blanks and a line end around it; nothing for anything else
// (also "max" and a number too large for 63 bits).
std::optional<int64_t> Number(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const size_t last = text.find_last_not_of(" \t\n");
    int64_t value = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        if (value > (INT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int64_t> NumberIn(const std::string& path) {
    const std::optional<std::string> text = ReadSmallFile(path);
    return text ? Number(*text) : std::nullopt;
}

// "MemAvailable:   12345 kB" of meminfo, in bytes.
std::optional<int64_t> MemAvailable(const std::string& meminfo) {
    std::istringstream lines(meminfo);
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::string rest = line.substr(key.size());
        const size_t unit = rest.find("kB");
        if (unit == std::string::npos) {
            return std::nullopt;
        }
        const std::optional<int64_t> kilobytes = Number(rest.substr(0, unit));
        if (!kilobytes || *kilobytes > INT64_MAX / 1024) {
            return std::nullopt;
        }
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

// The group `path` ("/a/b") and every group above it up to the root of its hierarchy ("/a/b",
// "/a", "").
std::vector<std::string> GroupAndAbove(std::string path) {
    std::vector<std::string> groups;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    for (;;) {
        groups.push_back(path);
        const size_t slash = path.rfind('/');
        if (path.empty() || slash == std::string::npos) {
            break;
        }
        path.erase(slash);
    }
    return groups;
}

// The room left under the limits of the groups in `folder` (a hierarchy's mount) from `path`
// up: the smallest of limit less use over the groups with a limit that can be read.
std::optional<int64_t> RoomUnder(const std::string& folder, const std::string& path,
                                 const char* limitFile, const char* usageFile) {
    std::optional<int64_t> room;
    for (const std::string& group : GroupAndAbove(path)) {
        const std::string dir = folder + group + "/";
        const std::optional<int64_t> limit = NumberIn(dir + limitFile);
        if (!limit) {
            continue; // no limit here ("max"), or no such group
        }
        // A limit whose use cannot be read still bounds the room.
        const int64_t used = NumberIn(dir + usageFile).value_or(0);
        const int64_t left = std::max<int64_t>(*limit - used, 0);
        room = room ? std::min(*room, left) : left;
    }
    return room;
}

void TakeSmaller(std::optional<int64_t>& smallest, const std::optional<int64_t>& value) {
    if (value && (!smallest || *value < *smallest)) {
        smallest = value;
    }
}

} // namespace

std::optional<int64_t> AvailableMemory(const std::string& root) {
    const std::string base = root.empty() || root.back() == '/' ? root : root + "/";
    std::optional<int64_t> smallest;
    if (const std::optional<std::string> meminfo = ReadSmallFile(base + "proc/meminfo")) {
        TakeSmaller(smallest, MemAvailable(*meminfo));
    }
    const std::optional<std::string> groups = ReadSmallFile(base + "proc/self/cgroup");
    if (!groups) {
        return smallest;
    }
    // Lines "ID:CONTROLLERS:PATH": "0::/user.slice/x" under cgroup v2, "4:memory:/x" (the
    // controllers separated by commas) under v1.
    std::istringstream lines(*groups);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string id = line.substr(0, first);
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string path = line.substr(second + 1);
        if (path.empty() || path[0] != '/') {
            continue;
        }
        if (id == "0" && controllers == ",,") {
            // The unified hierarchy: mounted at sys/fs/cgroup, or at sys/fs/cgroup/unified
            // beside the v1 hierarchies.
            TakeSmaller(smallest,
                        RoomUnder(base + "sys/fs/cgroup", path, "memory.max", "memory.current"));
            TakeSmaller(smallest, RoomUnder(base + "sys/fs/cgroup/unified", path, "memory.max",
                                            "memory.current"));
        } else if (controllers.find(",memory,") != std::string::npos) {
            TakeSmaller(smallest, RoomUnder(base + "sys/fs/cgroup/memory", path,
                                            "memory.limit_in_bytes", "memory.usage_in_bytes"));
        }
    }
    return smallest;
}

} // namespace vrin
