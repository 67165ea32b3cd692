// Checked positioning: seeking from the start and telling the offset.
#include <vantix/fileops.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vantix/errors.h>

#include "vantix/diag/diag.hpp"

extern "C" int file_seek(MFILE *handle, int32_t offset) {
    return mfseek(handle, offset, SEEK_SET) == 0 ? VX_OK : VX_ERR_SEEK;
}

extern "C" int32_t get_file_offset(MFILE *handle) {
    const int32_t offset = mftell(handle);
    if (offset < 0)
        vx::report_error("Can't determine current file offset: %s\n", std::strerror(errno));
    return offset;
}
