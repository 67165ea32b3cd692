// Closing a file with a report.
#include "vantix/fileops/fileops.hpp"

#include <cerrno>
#include <cstring>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"

void vx::close_file(MFILE *handle) {
    if (vx::mfclose(handle) != 0)
        vx::report_error("Error closing file: %s\n", std::strerror(errno));
}
