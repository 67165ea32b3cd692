// New files next to a destination: made exclusively, private until they have
// their permissions, and published for vx_output_cleanup.
#include "vantix/output/beside.hpp"

#include <array>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "mfile/mfile.hpp"
#include "vantix/files/file_lists.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/temp_slots.hpp"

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
    return vx::output::set_mode(fd, mode);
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

int vx::output::create_temporary(const char *final_path, const struct stat *like, int slot,
                                 MFILE *&handle) {
    const std::size_t directory = vx::directory_length(final_path);
    char *temp = vx::output::temp_slot_name(slot);
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        std::array<char, temp_name_room> name{};
        const auto length = static_cast<std::size_t>(vx::make_temp_name(name.data()));
        if (directory + length >= PATH_MAX) return ENAMETOOLONG;
        std::memcpy(temp, final_path, directory);
        std::memcpy(temp + directory, name.data(), length + 1);
        const vx::output::signals_held held;
        handle = create_exclusive(temp, like);
        if (handle != nullptr) {
            vx::output::publish_temp_slot(slot);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}
