// Closing a file with a report.
#include <vantix/fileops.h>

#include <cerrno>
#include <cstring>

#include "vantix/diag/diag.hpp"

extern "C" void close_file(MFILE *handle) {
    if (mfclose(handle) != 0) vx::report_error("Error closing file: %s\n", std::strerror(errno));
}
