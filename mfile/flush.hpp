// Handing the buffered output of a handle to the system, for the library's
// own operations that must see a refused write before they report success.
// Not part of the public interface: callers outside the library close the
// handle, which flushes.
#pragma once

#include <vantix/mfile.h>

namespace vx::mfile {

// 0 when everything written so far has reached the system (always, for a
// memory file); EOF with errno set when the system refused it.
int flush(MFILE &handle);

} // namespace vx::mfile
