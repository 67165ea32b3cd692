// Handing buffered output of a stream handle to the system.
#include "vantix/fileops/stream_flush.hpp"

#include <cerrno>
#include <cstring>

#include "mfile/flush.hpp"
#include "vantix/diag/diag.hpp"

namespace vx {

bool flush_written(MFILE *handle) {
    // A stream handle buffers what it is given: without this, a destination
    // that refuses every byte would take a small copy as a success and report
    // the loss only when it is closed, where no result reaches the caller.
    if (mfile::flush(*handle) == 0) return true;
    report_error("Error: Can't write to file: %s\n", std::strerror(errno));
    return false;
}

} // namespace vx
