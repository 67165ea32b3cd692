// Checked positioning: seeking from the start and telling the offset.
#include "vantix/fileops/fileops.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"

// Moves a handle to an absolute offset and tells where it stands. A failed seek is only returned,
// leaving any message to the caller; a failed tell is reported here.
int vx::file_seek(MFILE *handle, int32_t offset) {
    return vx::mfseek(handle, offset, SEEK_SET) == 0 ? VX_OK : VX_ERR_SEEK;
}

int32_t vx::get_file_offset(MFILE *handle) {
    const int32_t offset = vx::mftell(handle);
    if (offset < 0)
        vx::report_error("Can't determine current file offset: %s\n", std::strerror(errno));
    // A negative offset is still returned after the report, so callers must check it.
    return offset;
}
