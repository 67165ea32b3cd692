// New files next to a destination: the temporary file a run writes, a copy
// kept as a backup.
#pragma once

#include <cstddef>

#include <sys/stat.h>

#include <vantix/mfile.h>

namespace vx::output {

// Room for a temporary name of make_temp_name and its terminator.
inline constexpr std::size_t temp_name_room = 40;

// Creates `path` exclusively (never an existing file, nor through a link)
// and opens it "wb+". The file is made private first and then gets the
// permissions of `like` with its owner where the system allows, or without
// `like` those a plain create gives (0666 less the umask), before anything
// is written. NULL with errno set when it can't be made; nothing is left.
[[nodiscard]] MFILE *create_exclusive(const char *path, const struct stat *like);

// Makes a temporary file in the directory of `final_path`: that directory
// part followed by a name of make_temp_name, written into the temporary
// slot `slot` (reserved by the caller), taking the next name while one is
// taken. The file is made and its slot published with signals held, so that
// vx_output_cleanup finds every file made. Returns 0 with `handle` open, or
// an error number (ENAMETOOLONG: the name would reach PATH_MAX).
[[nodiscard]] int create_temporary(const char *final_path, const struct stat *like, int slot,
                                   MFILE *&handle);

} // namespace vx::output
