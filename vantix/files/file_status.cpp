// Status queries on paths, standard output and the working directory.
#include "vantix/files/file_status.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "vantix/diag/diag.hpp"
#include "vantix/files/path_is_free.hpp"

namespace {

// The type bit shared by directories, block devices and sockets.
constexpr mode_t directory_bit = 040000;
constexpr mode_t bare_character_device = 020000;
constexpr std::size_t current_dir_size = 256;

} // namespace

int vx::path_kind(const char *path) {
    const std::string_view text{path};
    // Both names are matched as text before the file system is asked; "./" does not match and goes
    // on to stat.
    if (text == ".") return PATH_KIND_DOT;
    if (text == "..") return PATH_KIND_DOT_DOT;
    struct stat status;
    if (stat(path, &status) != 0) {
        vx::report_error("Error: file %s: can't determine file type: %s\n", path,
                         std::strerror(errno));
        return PATH_KIND_UNKNOWN;
    }
    return (status.st_mode & directory_bit) ? PATH_KIND_DIRECTORY : PATH_KIND_OTHER;
}

// Anything but a clear ENOENT counts as existing: a dangling symbolic link, or a path in a
// directory that can't be searched, gives 1.
int vx::file_exists(const char *path) {
    return vx::path_is_free(path) ? 0 : 1;
}

int32_t vx::file_size(const char *path) {
    struct stat status;
    if (stat(path, &status) == 0) return static_cast<int32_t>(status.st_size);
    // A missing file and an empty one both give 0; -1 is left for other failures, such as a lack
    // of search permission.
    return errno == ENOENT ? 0 : -1;
}

// The buffer must hold 256 bytes; getcwd returns null when the path and its terminator need more.
char *vx::current_dir(char *buffer) {
    return getcwd(buffer, current_dir_size);
}

int vx::stdout_is_chardev() {
    struct stat status;
    if (fstat(STDOUT_FILENO, &status) != 0) return 0;
    return status.st_mode == bare_character_device ? 1 : 0;
}
