// Keeping the file a safe output replaces under its backup name.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include "vantix/output/output_state.hpp"

namespace vx::output {

using backup_name_buffer = std::array<char, PATH_MAX>;

// The backup name number `n` of the file at `path`: for 0, its own name with
// "_bak" before the extension (the text from its last '.', even a leading
// one: ".profile" -> "_bak.profile"), for 1 to 99 with "(n)" after "_bak"
// ("photo_bak(3).jpg"), as insert_name_suffix and numbered_name build them.
// The directory part stays as it is, whatever its length; the suffix and the
// number never go into a directory's name. False when the backup's own name
// would pass NAME_MAX characters or the whole path would reach PATH_MAX:
// refused, never cut to another name.
[[nodiscard]] bool backup_name(const char *path, std::uint16_t n, backup_name_buffer &out);

// Gives the file at state.final_path its backup name, the first one free of
// backup_name 0 to 99: a hard link claims the name (failing on a taken one,
// so a name is never overwritten), or, on a file system without hard links,
// a complete copy (copy_backup). Records what was made in `state`. VX_OK, or
// VX_ERR_CREATE after "Error: Can't keep a backup of %s: %s".
[[nodiscard]] int keep_backup(vx_output_state &state);

// Removes the backup again when the destination was not replaced after all:
// a copy (our own file), or a link while the destination still names the
// same file, so that the old file never loses its last name.
void drop_backup(vx_output_state &state);

// Whether `path` names the file `device` and `inode` identify.
[[nodiscard]] bool names_file(const char *path, dev_t device, ino_t inode);

} // namespace vx::output
