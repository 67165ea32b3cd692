// Creating an output file and closing a file with a report.
#include "vantix/fileops/fileops.hpp"

#include <cerrno>
#include <cstring>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/jpeg_segments.hpp"
#include "vantix/fileops/stream_flush.hpp"

int vx::create_output_file(const char *path, uint16_t file_type, MFILE **handle_out) {
    MFILE *handle = vx::mfopen(path, "wb+");
    if (!handle) {
        vx::report_error("Error: Can't open file %s: %s\n", path, std::strerror(errno));
        return VX_ERR_OPEN;
    }
    *handle_out = handle;
    if (file_type != IFT_JPEG) return VX_OK;
    if (const int result = vx::write_u16(handle, vx::jpeg::marker_soi, VX_BYTE_ORDER_MM))
        return result;
    // A destination that takes nothing is told now, not at the close.
    return vx::flush_written(handle) ? VX_OK : VX_ERR_WRITE;
}

void vx::close_file(MFILE *handle) {
    if (vx::mfclose(handle) != 0)
        vx::report_error("Error closing file: %s\n", std::strerror(errno));
}
