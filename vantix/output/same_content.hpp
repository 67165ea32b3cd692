// Whether a run wrote what the destination already holds (VX_OUTPUT_KEEP_SAME).
#pragma once

namespace vx::output {

// Whether the regular file at `path` holds exactly the bytes of the open file
// `fd`, everything written to it having been handed to the system. Reads
// both from their start without moving `fd`'s position, and the file at
// `path` without changing its access time where the system allows
// (O_NOATIME: its owner, or root). False as soon as a byte or the size
// differs, and when either cannot be read: an unknown is not the same.
[[nodiscard]] bool same_content(int fd, const char *path);

} // namespace vx::output
