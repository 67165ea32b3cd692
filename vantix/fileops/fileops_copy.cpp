// Copying bytes from one handle to another in passes of 256 KiB; between two
// regular files the kernel copies the whole passes (kernel_copy.hpp).
#include "vantix/fileops/fileops.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/kernel_copy.hpp"
#include "vantix/fileops/stream_flush.hpp"

namespace {

constexpr uint32_t chunk_size = 262144;
// Copying "to the end" stops after this many bytes in all.
constexpr uint32_t open_ended_limit = 2147483647;

} // namespace

int vx::copy_file_data(MFILE *source, MFILE *destination, uint32_t count) {
    const bool to_end = count == 0;
    uint32_t remaining = to_end ? open_ended_limit : count;
    // The passes below go on from where the kernel stopped, as they would
    // have from there.
    const vx::kernel_copy kernel =
        vx::copy_passes_in_kernel(source, destination, remaining, chunk_size, to_end);
    if (kernel.write_failed) return VX_ERR_WRITE;
    remaining -= kernel.copied;
    std::array<unsigned char, chunk_size> chunk; // per call; not cleared, only filled by reads

    while (remaining > 0) {
        const uint32_t wanted = std::min(remaining, chunk_size);
        // Read errors on the source are not told apart from its end.
        const auto got = static_cast<uint32_t>(vx::mfread(chunk.data(), 1, wanted, source));
        if (got < wanted) {
            if (!to_end) return VX_ERR_END_OF_DATA; // this pass is not written
            // The end of the source ends a copy to the end; a read error must
            // not pass for it, or the copy would be cut short as a success.
            if (vx::mferror(source)) {
                vx::report_error("Error: Can't read file: %s\n", std::strerror(errno));
                return VX_ERR_READ;
            }
            remaining = got; // the last pass, even when empty
        }
        const auto written = static_cast<uint32_t>(vx::mfwrite(chunk.data(), 1, got, destination));
        if (written == 0 && vx::mferror(destination)) {
            vx::report_error("Error: Can't write to file: %s\n", std::strerror(errno));
            return VX_ERR_WRITE;
        }
        if (written < got) {
            vx::report_error("Error: Data truncated in file write\n");
            return VX_ERR_WRITE;
        }
        remaining -= got;
    }
    return vx::flush_written(destination) ? VX_OK : VX_ERR_WRITE;
}
