// The backup of a replaced file on a file system without hard links: a copy,
// given its backup name only once it is complete.
#pragma once

#include <cstdint>

#include "vantix/output/output_state.hpp"

namespace vx::output {

// Copies the file at state.final_path into a new temporary file beside it
// (made exclusively, with the file's permissions and owner where allowed,
// published for vx_output_cleanup), syncs it unless VX_OUTPUT_NO_SYNC, and
// only then renames it onto the first free backup name from number `first`
// on. A name is claimed by renameat2(RENAME_NOREPLACE), which fails on a
// taken one; where the system has no such rename, by a rename after a check
// that the name is free (a name made by another process between the check
// and the rename would be replaced: the only window). Whatever fails, the
// copy is removed, and no backup name ever holds a part of a copy. Records
// the backup in `state`: VX_OK, or VX_ERR_CREATE after "Error: Can't keep a
// backup of %s: %s".
[[nodiscard]] int copy_backup(vx_output_state &state, std::uint16_t first);

} // namespace vx::output
