// Finding the file a destination path names, through its symbolic links.
#include "vantix/output/destination.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "vantix/files/file_names.hpp"

namespace {

// As the system's own limit on links followed in one path.
constexpr int max_links = 40;

// Copies a terminated text into `out`; false when it does not fit.
bool copy_path(std::string_view text, vx::output::path_buffer &out, std::size_t at = 0) {
    if (text.size() >= out.size() - at) return false;
    std::memcpy(out.data() + at, text.data(), text.size());
    out[at + text.size()] = '\0';
    return true;
}

// Replaces the link at `current` by the name it holds, read relative to the
// link's own directory. Returns 0 or an error number.
int follow_link(vx::output::path_buffer &current) {
    vx::output::path_buffer target{};
    const ssize_t length = readlink(current.data(), target.data(), target.size());
    if (length < 0) return errno;
    const auto size = static_cast<std::size_t>(length);
    if (size == target.size()) return ENAMETOOLONG; // cut by readlink
    const std::string_view name(target.data(), size);
    const std::size_t at = name.starts_with('/') ? 0 : vx::directory_length(current.data());
    return copy_path(name, current, at) ? 0 : ENAMETOOLONG;
}

vx::output::destination_kind kind_of(mode_t mode) {
    using vx::output::destination_kind;
    if (S_ISREG(mode)) return destination_kind::regular;
    if (S_ISDIR(mode)) return destination_kind::directory;
    return destination_kind::other;
}

} // namespace

int vx::output::find_destination(const char *path, destination &found) {
    if (!copy_path(path, found.final_path)) return ENAMETOOLONG;
    for (int links = 0; links <= max_links; ++links) {
        if (lstat(found.final_path.data(), &found.status) != 0) {
            if (errno != ENOENT) return errno;
            found.kind = destination_kind::missing;
            return 0;
        }
        if (!S_ISLNK(found.status.st_mode)) {
            found.kind = kind_of(found.status.st_mode);
            return 0;
        }
        if (const int error = follow_link(found.final_path)) return error;
    }
    return ELOOP;
}
