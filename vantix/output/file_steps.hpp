// The steps that put files under their final names and onto the disk: the
// permissions of a new file, a hard link (the backup), the renames (over the
// destination, onto a free backup name) and the syncs. Tests make them fail through
// output_testing.hpp.
#pragma once

#include <sys/types.h>

namespace vx::output {

// link(2): 0, or -1 with errno.
int link_file(const char *existing, const char *name);

// rename(2): 0, or -1 with errno.
int rename_file(const char *from, const char *to);

// renameat2(2) with RENAME_NOREPLACE: a taken `to` fails with EEXIST and is
// left alone. Where the kernel or the file system has no such rename the
// result is -1 with EINVAL (or ENOSYS, EOPNOTSUPP): see can_not_noreplace.
int rename_noreplace(const char *from, const char *to);

// Whether an error of rename_noreplace says that the rename itself is not
// available here, rather than that it failed.
bool can_not_noreplace(int error);

// fchmod(2) of a file just made: 0, or an error number.
int set_mode(int fd, mode_t mode);

// fsync(2) of a file written: 0, or an error number.
int sync_file(int fd);

// fsync(2) of the directory holding `path` (".": a name without one), so that
// a name just made or renamed in it survives a crash: 0, or an error number.
// `path` is shorter than PATH_MAX, as every name the output keeps.
int sync_directory_of(const char *path);

} // namespace vx::output
