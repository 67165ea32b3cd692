// Checked block transfers at a given offset from the start of a file.
#include "vantix/fileops/fileops.hpp"

#include <cerrno>
#include <cstring>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"

int vx::read_at_offset(MFILE *handle, uint32_t count, int32_t offset, void *buffer,
                       uint32_t *bytes_read) {
    if (vx::file_seek(handle, offset) != VX_OK) return VX_ERR_SEEK;
    const auto got = static_cast<uint32_t>(vx::mfread(buffer, 1, count, handle));
    *bytes_read = got;
    // A count of 0 reads nothing and is no failure, whatever a stream's
    // error indicator still says.
    if (got == 0 && count != 0 && vx::mferror(handle)) {
        vx::report_error("Error: Can't read file: %s\n", std::strerror(errno));
        return VX_ERR_READ;
    }
    return got < count ? VX_ERR_END_OF_DATA : VX_OK;
}

int vx::write_at_offset(MFILE *handle, const char *name, const void *buffer, uint32_t length,
                        int32_t offset) {
    if (vx::file_seek(handle, offset) != VX_OK) {
        vx::report_error("Error: Seek failed for file write %s: %s\n", name, std::strerror(errno));
        return VX_ERR_SEEK;
    }
    // One element of `length` bytes: a length of 0 writes no element and so
    // fails like a short write.
    if (vx::mfwrite(buffer, length, 1, handle) != 1) {
        vx::report_error("Error: Write failed for %s at offset %d: %s\n", name, offset,
                         std::strerror(errno));
        return VX_ERR_WRITE;
    }
    return VX_OK;
}
