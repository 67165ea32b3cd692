// The messages of a safe output, each naming the destination as the caller
// gave it, and the result that goes with it. Printed through the library's
// error messages (stderr, unless global_options.quiet is set).
#pragma once

namespace vx::output {

// "Error: Can't open file %s: %s": refused before anything was written.
// Returns VX_ERR_OPEN.
int open_refused(const char *shown, int error);

// "Error: Can't write to file %s: %s", `why` being the system text (or
// what else went wrong). Returns VX_ERR_WRITE.
int write_failed(const char *shown, const char *why);

// "Error: Can't keep a backup of %s: %s". Returns VX_ERR_CREATE.
int backup_failed(const char *shown, int error);

// "Error: Can't replace %s: %s". Returns VX_ERR_RENAME.
int replace_failed(const char *shown, int error);

} // namespace vx::output
