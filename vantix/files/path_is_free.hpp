// The one rule by which a path is free for a new file.
#pragma once

#include <cerrno>
#include <sys/stat.h>

namespace vx {

// Free only when the status query fails because nothing is there; any other
// failure (no search permission, a name too long) leaves the path taken. The
// query looks at the name itself, not at what a symbolic link names: a link
// that leads nowhere is still an entry, and a rename onto it would destroy it.
inline bool path_is_free(const char *path) {
    struct stat status;
    return lstat(path, &status) != 0 && errno == ENOENT;
}

} // namespace vx
