// The messages of a safe output.
#include "vantix/output/output_messages.hpp"

#include <cstring>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"

// Prints one error line and returns the matching result code, so callers can report and leave in
// one statement. Errors come in as arguments because cleanup before the call may change errno.
int vx::output::open_refused(const char *shown, int error) {
    vx::report_error("Error: Can't open file %s: %s\n", shown, std::strerror(error));
    return VX_ERR_OPEN;
}

// Takes text, not a number: an earlier failure found through mferror has no reliable errno.
int vx::output::write_failed(const char *shown, const char *why) {
    vx::report_error("Error: Can't write to file %s: %s\n", shown, why);
    return VX_ERR_WRITE;
}

int vx::output::backup_failed(const char *shown, int error) {
    vx::report_error("Error: Can't keep a backup of %s: %s\n", shown, std::strerror(error));
    return VX_ERR_CREATE;
}

int vx::output::replace_failed(const char *shown, int error) {
    vx::report_error("Error: Can't replace %s: %s\n", shown, std::strerror(error));
    return VX_ERR_RENAME;
}
