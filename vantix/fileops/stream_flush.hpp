// Handing buffered output of a stream handle to the system, so that a write
// the system refuses (a full disk, a device that takes nothing) is seen by
// the operation that wrote, not only later by the close.
#pragma once

#include <vantix/mfile.h>

namespace vx {

// Flushes the stream of a stdio handle; memory files have nothing to flush.
// False, after "Error: Can't write to file: %s" with the system text, when
// the system refused the buffered bytes.
bool flush_written(MFILE *handle);

} // namespace vx
