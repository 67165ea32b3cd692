// New files next to a destination, and the sync of their directory.
#include "vantix/output/beside.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "mfile/mfile.hpp"
#include "vantix/files/file_lists.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/output/destination.hpp"

namespace {

// Names tried before giving up: another process can only have taken a name
// with a process identifier of its own, so two are all but always enough.
constexpr int max_attempts = 100;

constexpr mode_t plain_create_mode = 0666;
constexpr mode_t private_mask = 077;

// Gives the file the owner and permissions wanted. The owner first: changing
// it may clear the set-id bits, which the permissions then set again.
int adopt(int fd, const struct stat *like, mode_t umask_value) {
    if (like != nullptr && (like->st_uid != geteuid() || like->st_gid != getegid())) {
        // Not allowed (not root, not a group of ours): the new file stays ours.
        if (fchown(fd, like->st_uid, like->st_gid) != 0) errno = 0;
    }
    const mode_t mode = like != nullptr ? like->st_mode & 07777 : plain_create_mode & ~umask_value;
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

} // namespace

MFILE *vx::output::create_exclusive(const char *path, const struct stat *like) {
    // Private while it is empty: nobody may open it before it has the
    // permissions of the file it stands for.
    const mode_t saved_umask = umask(private_mask);
    MFILE *handle = vx::mfopen(path, "wb+x");
    const int open_error = errno;
    umask(saved_umask);
    if (handle == nullptr) {
        errno = open_error;
        return nullptr;
    }
    if (const int error = adopt(fileno(handle->fp), like, saved_umask)) {
        vx::mfclose(handle);
        unlink(path);
        errno = error;
        return nullptr;
    }
    return handle;
}

int vx::output::create_temporary(const char *final_path, const struct stat *like, char *temp,
                                 std::size_t room, MFILE *&handle) {
    const std::size_t directory = vx::directory_length(final_path);
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        std::array<char, temp_name_room> name{};
        const auto length = static_cast<std::size_t>(vx::make_temp_name(name.data()));
        if (directory + length >= room) return ENAMETOOLONG;
        std::memcpy(temp, final_path, directory);
        std::memcpy(temp + directory, name.data(), length + 1);
        handle = create_exclusive(temp, like);
        if (handle != nullptr) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int vx::output::sync_directory_of(const char *path) {
    path_buffer directory{};
    const std::size_t length = vx::directory_length(path);
    if (length >= directory.size()) return ENAMETOOLONG;
    if (length == 0) {
        directory[0] = '.';
    } else {
        std::memcpy(directory.data(), path, length);
    }
    const int fd = open(directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int result = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}
