// The copies and writes of an edited picture.
#include "vantix/edit/picture_writer.hpp"

#include <cerrno>
#include <cstring>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/image/image_blocks.hpp"

namespace vx::edit {

int picture_writer::keep_until(std::uint32_t offset) {
    // A count of 0 would copy to the end: an empty region is no copy at all.
    if (offset <= kept_from_) return VX_OK;
    // The walk's offsets stay below 2^31 - 1.
    const int copied = vx::copy_region(source_, static_cast<std::int32_t>(kept_from_), destination_,
                                       -1, offset - kept_from_);
    kept_from_ = offset;
    return copied;
}

int picture_writer::keep_rest() {
    return vx::copy_region(source_, static_cast<std::int32_t>(kept_from_), destination_, -1, 0);
}

int picture_writer::write(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return VX_OK;
    const std::size_t written = vx::mfwrite(bytes.data(), 1, bytes.size(), destination_);
    if (written == 0 && vx::mferror(destination_)) {
        vx::report_error("Error: Can't write to file: %s\n", std::strerror(errno));
        return VX_ERR_WRITE;
    }
    if (written < bytes.size()) {
        vx::report_error("Error: Data truncated in file write\n");
        return VX_ERR_WRITE;
    }
    return VX_OK;
}

} // namespace vx::edit
