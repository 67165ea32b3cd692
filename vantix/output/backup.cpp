// Keeping the file a safe output replaces under its backup name, without a
// step that could lose it: a second hard link, or a copy where the file
// system has no hard links; a taken name is never overwritten.
#include "vantix/output/backup.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/files/file_names.hpp"
#include "vantix/files/name_numbers.hpp"
#include "vantix/output/beside.hpp"
#include "vantix/output/destination.hpp"
#include "vantix/output/file_steps.hpp"
#include "vantix/output/output_messages.hpp"

namespace {

constexpr const char *backup_suffix = "_bak";

// The characters of "(n)" for n from 1 to 99.
std::size_t number_width(std::uint16_t n) {
    return n < 10 ? 3 : 4;
}

// Errors of link(2) after which a copy may still be made: the file system
// has no hard links (EPERM on FAT, EOPNOTSUPP or ENOSYS elsewhere), or the
// file has as many as it may have.
bool no_hard_link_here(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

bool same_file(const char *a, const char *b) {
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int give_up(vx_output_state &state, int error) {
    state.backup_path[0] = '\0';
    return vx::output::backup_failed(state.shown, error);
}

// Copies the whole of `source` into `copy` and syncs it. 0 or an error
// number; a copy that does not end up `size` bytes long (the file changed,
// or passes what one copy_file_data copies) is EFBIG.
int copy_whole(MFILE *source, MFILE *copy, off_t size) {
    errno = 0;
    if (vx::copy_file_data(source, copy, 0) != VX_OK) return errno != 0 ? errno : EIO;
    // copy_file_data has handed its bytes to the system; only the sync is left.
    if (fsync(fileno(copy->fp)) != 0) return errno;
    struct stat made {};
    if (fstat(fileno(copy->fp), &made) != 0) return errno;
    return made.st_size == size ? 0 : EFBIG;
}

// The backup as a copy made exclusively under the first free name from
// number `first` on, with the file's permissions and owner where allowed.
int copy_backup(vx_output_state &state, std::uint16_t first) {
    struct stat old {};
    if (stat(state.final_path, &old) != 0) return give_up(state, errno);
    MFILE *source = vx::mfopen(state.final_path, "rb");
    if (source == nullptr) return give_up(state, errno);
    MFILE *copy = nullptr;
    int error = EEXIST;
    for (std::uint16_t n = first; n <= vx::highest_number && copy == nullptr; ++n) {
        if (!vx::output::backup_name(state.final_path, n, state.backup_path)) {
            error = ENAMETOOLONG;
            break;
        }
        copy = vx::output::create_exclusive(state.backup_path.data(), &old);
        if (copy == nullptr && errno != EEXIST) {
            error = errno;
            break;
        }
    }
    if (copy == nullptr) {
        vx::mfclose(source);
        return give_up(state, error);
    }
    error = copy_whole(source, copy, old.st_size);
    vx::mfclose(source);
    if (vx::mfclose(copy) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(state.backup_path.data()); // our own, unfinished copy
        return give_up(state, error);
    }
    state.backup = vx_backup_kind::copied;
    return VX_OK;
}

} // namespace

bool vx::output::backup_name(const char *path, std::uint16_t n, backup_name_buffer &out) {
    const std::size_t directory = vx::directory_length(path);
    const char *own = path + directory;
    backup_name_buffer suffixed{};
    vx::insert_name_suffix(own, backup_suffix, suffixed.data());
    std::size_t length = std::strlen(own) + std::strlen(backup_suffix);
    if (std::strlen(suffixed.data()) != length) return false;
    backup_name_buffer numbered{};
    const char *name = suffixed.data();
    if (n > 0) {
        vx::numbered_name(suffixed.data(), n, numbered.data());
        length += number_width(n);
        if (std::strlen(numbered.data()) != length) return false;
        name = numbered.data();
    }
    if (directory + length > FILE_NAME_MAX) return false;
    std::memcpy(out.data(), path, directory);
    std::memcpy(out.data() + directory, name, length + 1);
    return true;
}

int vx::output::keep_backup(vx_output_state &state) {
    for (std::uint16_t n = 0; n <= vx::highest_number; ++n) {
        if (!backup_name(state.final_path, n, state.backup_path))
            return give_up(state, ENAMETOOLONG);
        if (link_file(state.final_path, state.backup_path.data()) == 0) {
            state.backup = vx_backup_kind::linked;
            return VX_OK;
        }
        if (errno == EEXIST) continue;
        if (no_hard_link_here(errno)) return copy_backup(state, n);
        return give_up(state, errno);
    }
    return give_up(state, EEXIST);
}

void vx::output::drop_backup(vx_output_state &state) {
    const char *backup = state.backup_path.data();
    const bool ours = state.backup == vx_backup_kind::copied;
    if (ours || (state.backup == vx_backup_kind::linked && same_file(state.final_path, backup)))
        unlink(backup);
    state.backup = vx_backup_kind::none;
}
