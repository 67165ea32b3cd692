// Keeping the file a safe output replaces under its backup name.
#pragma once

#include <array>
#include <cstdint>

#include "vantix/files/file_names.hpp"
#include "vantix/output/output_state.hpp"

namespace vx::output {

using backup_name_buffer = std::array<char, FILE_NAME_MAX + 1>;

// The backup name number `n` of the file at `path`: for 0, its own name with
// "_bak" before the extension (insert_name_suffix); for 1 to 99, that name's
// numbered form (numbered_name). The directory part stays as it is; the
// suffix and the number never go into a directory's name. False when the
// whole name would pass 99 characters: the builders would cut it, and a cut
// name is not the file's backup name.
[[nodiscard]] bool backup_name(const char *path, std::uint16_t n, backup_name_buffer &out);

// Gives the file at state.final_path its backup name, the first one free of
// backup_name 0 to 99: a hard link claims the name (failing on a taken one,
// so a name is never overwritten), or, on a file system without hard links,
// a copy made exclusively. Records what was made in `state`. VX_OK, or
// VX_ERR_CREATE after "Error: Can't keep a backup of %s: %s".
[[nodiscard]] int keep_backup(vx_output_state &state);

// Removes the backup again when the rename over the destination failed: a
// copy (our own file), or a link while the destination still names the same
// file, so that the old file never loses its last name.
void drop_backup(vx_output_state &state);

} // namespace vx::output
