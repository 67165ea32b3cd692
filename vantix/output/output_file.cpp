// Creating a file to write: a JPEG output starts with its start-of-image marker.
#include "vantix/output/output.hpp"

#include <cerrno>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/fileops/stream_flush.hpp"
#include "vantix/image/jpeg_segments.hpp"
#include "vantix/output/output_messages.hpp"
#include "vantix/output/start_output.hpp"

int vx::output::start_output(MFILE *handle, std::uint16_t file_type) {
    if (file_type != IFT_JPEG) return VX_OK;
    if (const int result = vx::write_u16(handle, vx::jpeg::marker_soi, VX_BYTE_ORDER_MM))
        return result;
    // A destination that takes nothing is told now, not at the close.
    return vx::flush_written(handle) ? VX_OK : VX_ERR_WRITE;
}

int vx::create_output_file(const char *path, uint16_t file_type, MFILE **handle_out) {
    MFILE *handle = vx::mfopen(path, "wb+");
    if (!handle) return vx::output::open_refused(path, errno);
    *handle_out = handle;
    return vx::output::start_output(handle, file_type);
}
