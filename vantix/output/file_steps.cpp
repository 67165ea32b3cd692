// Linking, renaming and syncing files into place, with the failures tests can
// ask for.
#include "vantix/output/file_steps.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vantix/files/file_names.hpp"
#include "vantix/output/output_testing.hpp"

namespace {

// Wraps the system calls that put an output in place, with process-wide variables that make chosen
// steps fail; at zero they leave the real call alone. The rename_file failures clear themselves
// when they fire, the others stay until set again. Link and rename steps return -1 with errno set,
// while the mode and sync steps return the error number itself.
int link_failure = 0;
int rename_failure = 0;
int rename_failure_after_it = 0;
int exclusive_rename_failure = 0;
int mode_failure = 0;
int file_sync_failure = 0;
unsigned file_syncs_first = 0;
int directory_sync_failure = 0;
unsigned syncs = 0;

} // namespace

void vx::output_testing::fail_links(int error) {
    link_failure = error;
}

void vx::output_testing::fail_next_rename(int error) {
    rename_failure = error;
}

void vx::output_testing::fail_next_rename_after_it(int error) {
    rename_failure_after_it = error;
}

void vx::output_testing::fail_exclusive_renames(int error) {
    exclusive_rename_failure = error;
}

void vx::output_testing::fail_modes(int error) {
    mode_failure = error;
}

void vx::output_testing::fail_syncs(int file_error, int directory_error, unsigned files_first) {
    file_sync_failure = file_error;
    directory_sync_failure = directory_error;
    file_syncs_first = files_first;
}

unsigned vx::output_testing::syncs_done() {
    return syncs;
}

int vx::output::link_file(const char *existing, const char *name) {
    if (link_failure != 0) {
        errno = link_failure;
        return -1;
    }
    return link(existing, name);
}

int vx::output::rename_file(const char *from, const char *to) {
    if (rename_failure != 0) {
        errno = rename_failure;
        rename_failure = 0;
        return -1;
    }
    const int result = std::rename(from, to);
    // Fires only after a rename that worked, so `to` already names the moved file while the caller
    // sees -1; a rename that really fails leaves it armed. replace_destination tells the two apart
    // by device and inode.
    if (result == 0 && rename_failure_after_it != 0) {
        errno = rename_failure_after_it;
        rename_failure_after_it = 0;
        return -1;
    }
    return result;
}

int vx::output::rename_noreplace(const char *from, const char *to) {
    if (exclusive_rename_failure != 0) {
        errno = exclusive_rename_failure;
        return -1;
    }
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool vx::output::can_not_noreplace(int error) {
    // EINVAL: a kernel or file system that takes no flags; ENOSYS: a kernel
    // without renameat2; EOPNOTSUPP: a file system that says so.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int vx::output::set_mode(int fd, mode_t mode) {
    if (mode_failure != 0) return mode_failure;
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

int vx::output::sync_file(int fd) {
    // With file_syncs_first at 1 and a failure set, the first call lowers it to 0 and syncs, and
    // the second returns the failure.
    if (file_syncs_first > 0) {
        --file_syncs_first;
    } else if (file_sync_failure != 0) {
        return file_sync_failure;
    }
    // Counted before the result is known, so an fsync that the system refuses counts too.
    ++syncs;
    return fsync(fd) == 0 ? 0 : errno;
}

int vx::output::sync_directory_of(const char *path) {
    if (directory_sync_failure != 0) return directory_sync_failure;
    std::array<char, PATH_MAX> directory{};
    const std::size_t length = vx::directory_length(path);
    // The buffer starts zero-filled and the copy adds no terminator, so at least one byte must
    // stay unused.
    if (length >= directory.size()) return ENAMETOOLONG;
    if (length == 0) {
        directory[0] = '.';
    } else {
        std::memcpy(directory.data(), path, length);
    }
    const int fd = open(directory.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    ++syncs;
    // The error is taken before close, which could overwrite errno.
    const int result = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return result;
}
