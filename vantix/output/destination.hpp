// What a destination path names: the file at the end of its symbolic links,
// and what kind of file that is.
#pragma once

#include <array>
#include <climits>
#include <cstddef>

#include <sys/stat.h>

namespace vx::output {

using path_buffer = std::array<char, PATH_MAX>;

enum class destination_kind {
    missing,   // nothing there yet: a new file is made
    regular,   // a regular file: replaced
    directory, // refused
    other      // a device, a FIFO, a socket: written in place
};

struct destination {
    destination_kind kind = destination_kind::missing;
    struct stat status {};    // of the file at final_path, unless missing
    path_buffer final_path{}; // the name the file is replaced or made under
};

// Follows `path` through its symbolic links (at most 40) to the name of the
// file they lead to, which need not exist. Returns 0, or the error number
// (ENAMETOOLONG for a path that does not fit, ELOOP for too many links, or
// what the status query or the link's reading set).
[[nodiscard]] int find_destination(const char *path, destination &found);

} // namespace vx::output
