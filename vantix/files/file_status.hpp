// The library's own functions behind <vantix/file_status.h>, which documents the contract of each.
#pragma once

#include <vantix/file_status.h>

namespace vx {

int path_kind(const char *path);
int file_exists(const char *path);
int32_t file_size(const char *path);
char *current_dir(char *buffer);
int stdout_is_chardev();
int rename_numbered(const char *old_path, char *new_path);
void make_backup_name(const char *name, const char *suffix, char *out);

} // namespace vx
