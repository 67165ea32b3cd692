// What a failing run must leave as it was: a file's bytes, permissions and
// identity, the names in its directory (no temporary file left behind), and
// the process's open descriptors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/temp_dir.hpp"

namespace vxtest {

// The descriptors the process has open.
inline std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A file as a test sees it: its bytes, its mode and the file itself (not a
// replacement under the same name). Empty for a path where nothing is.
struct file_state {
    std::string content;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const file_state &) const = default;
};

inline file_state state_of(const std::string &path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return {};
    return {S_ISREG(status.st_mode) ? read_file(path) : std::string(), status.st_mode,
            status.st_ino};
}

inline bool exists(const std::string &path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// The names in a directory, sorted.
inline std::vector<std::string> names_in(const std::string &directory) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vxtest
