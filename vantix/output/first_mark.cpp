// Positioning a JPEG file just past its start-of-image marker, where its first
// segment's marker stands.
#include "vantix/output/output.hpp"

#include <cstdint>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "vantix/diag/diag.hpp"
#include "vantix/fileops/fileops.hpp"

namespace {

constexpr int32_t after_start_marker = 2; // the 2-byte start-of-image marker

} // namespace

int vx::seek_to_first_mark(MFILE *handle, uint16_t file_type) {
    if (file_type != IFT_JPEG) {
        vx::report_internal("Internal Error: Unexpected file type %d in seek_to_first_mark\n",
                            file_type);
        vx::internal_stop();
    }
    return vx::file_seek(handle, after_start_marker);
}
