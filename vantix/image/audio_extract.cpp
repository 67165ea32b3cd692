// Copying the later chunks of a WAVE stream stored in FlashPix extension
// segments of a JPEG file.
#include "vantix/image/image_blocks.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include <vantix/errors.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/image/jpeg_segments.hpp"

namespace {

using namespace vx::jpeg;

// Copies the chunk of the APP2 segment whose length field has just been read
// when it belongs to `stream` and continues it (chunk offset above 0).
int copy_matching_chunk(MFILE *source, MFILE *destination, std::uint32_t stream,
                        std::uint16_t length) {
    std::uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
    const std::int32_t index =
        vx::parse_fpxr_segment(source, length, &data_offset, &chunk_offset, &data_length);
    if (index < 0 || static_cast<std::uint32_t>(index) != stream) return 0;
    if (static_cast<std::int32_t>(chunk_offset) <= 0 || data_length == 0) return 0;
    const int result = vx::copy_region(source, static_cast<std::int32_t>(data_offset), destination,
                                       -1, data_length);
    if (result != 0) {
        vx::report_error("Error: Can't copy audio stream to file: %s\n", std::strerror(errno));
    }
    return result;
}

} // namespace

int vx::extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream,
                             int32_t start_offset) {
    if (vx::mfseek(source, start_offset, SEEK_SET) != 0) return VX_ERR_SEEK;
    std::int64_t marker_at = start_offset;
    for (;;) {
        std::uint16_t marker = 0, length = 0;
        std::uint32_t marker_size = 0;
        // The marker and the 2 bytes after it are read even for SOS; the file
        // ending within them reads as a failed seek.
        if (!read_marker(source, marker, marker_size)) return VX_ERR_SEEK;
        if (!read_segment_length(source, length)) return VX_ERR_SEEK;
        if (marker == marker_sos) return 0;

        // The next marker is at least 2 bytes further on, so the scan ends.
        const std::int64_t next = marker_at + marker_size + length;
        if (marker == marker_app2) {
            const int result = copy_matching_chunk(source, destination, stream, length);
            if (result != 0) return result;
        }
        if (next > std::numeric_limits<std::int32_t>::max()) return VX_ERR_SEEK;
        if (vx::mfseek(source, static_cast<std::int32_t>(next), SEEK_SET) != 0) return VX_ERR_SEEK;
        marker_at = next;
    }
}
