// The one rule by which a path is free for a new file.
#pragma once

#include <cerrno>
#include <sys/stat.h>

namespace vx {

// Free only when the status query fails because nothing is there; any other
// failure (no search permission, a name too long) leaves the path taken.
inline bool path_is_free(const char *path) {
    struct stat status;
    return stat(path, &status) != 0 && errno == ENOENT;
}

} // namespace vx
