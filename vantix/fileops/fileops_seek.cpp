// Checked positioning: seeking from the start, telling the offset, and
// stepping over a JPEG file's start marker.
#include <vantix/fileops.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "vantix/diag/diag.hpp"

namespace {

constexpr int32_t after_start_marker = 2; // the 2-byte start-of-image marker

} // namespace

extern "C" int file_seek(MFILE *handle, int32_t offset) {
    return mfseek(handle, offset, SEEK_SET) == 0 ? VX_OK : VX_ERR_SEEK;
}

extern "C" int32_t get_file_offset(MFILE *handle) {
    const int32_t offset = mftell(handle);
    if (offset < 0)
        vx::report_error("Can't determine current file offset: %s\n", std::strerror(errno));
    return offset;
}

extern "C" int seek_to_first_mark(MFILE *handle, uint16_t file_type) {
    if (file_type != IFT_JPEG) {
        vx::report_internal("Internal Error: Unexpected file type %d in seek_to_first_mark\n",
                            file_type);
        vx::internal_stop();
    }
    return file_seek(handle, after_start_marker);
}
