// Copying the later chunks of a WAVE stream stored in FlashPix extension
// segments of a JPEG file.
#include <vantix/image_blocks.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

#include <vantix/errors.h>

#include "vantix/fileops/byte_order.hpp"
#include "vantix/diag/diag.hpp"

namespace {

constexpr std::uint16_t marker_sos = 0xFFDA;
constexpr std::uint16_t marker_app2 = 0xFFE2;

// Copies the chunk of the APP2 segment whose length field has just been read
// when it belongs to `stream` and continues it (chunk offset above 0).
int copy_matching_chunk(MFILE *source, MFILE *destination, std::uint32_t stream,
                        std::uint16_t length) {
    std::uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
    const std::int32_t index =
        parse_fpxr_segment(source, length, &data_offset, &chunk_offset, &data_length);
    if (index < 0 || static_cast<std::uint32_t>(index) != stream) return 0;
    if (static_cast<std::int32_t>(chunk_offset) <= 0 || data_length == 0) return 0;
    const int result =
        copy_region(source, static_cast<std::int32_t>(data_offset), destination, -1, data_length);
    if (result != 0) {
        vx::report_error("Error: Can't copy audio stream to file: %s\n", std::strerror(errno));
    }
    return result;
}

} // namespace

extern "C" {

int extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream, int32_t start_offset) {
    if (mfseek(source, start_offset, SEEK_SET) != 0) return VX_ERR_SEEK;
    std::int64_t marker_at = start_offset;
    for (;;) {
        std::array<unsigned char, 4> head{};
        if (mfread(head.data(), 1, head.size(), source) != head.size()) return VX_ERR_SEEK;
        const std::span<const unsigned char> fields(head);
        const auto marker = static_cast<std::uint16_t>(vx::load_be<2>(fields));
        const auto length = static_cast<std::uint16_t>(vx::load_be<2>(fields.subspan(2)));
        if (marker == marker_sos) return 0;

        // The next marker is at least 2 bytes further on, so the scan ends.
        const std::int64_t next = marker_at + 2 + length;
        if (marker == marker_app2) {
            const int result = copy_matching_chunk(source, destination, stream, length);
            if (result != 0) return result;
        }
        if (next > std::numeric_limits<std::int32_t>::max()) return VX_ERR_SEEK;
        if (mfseek(source, static_cast<std::int32_t>(next), SEEK_SET) != 0) return VX_ERR_SEEK;
        marker_at = next;
    }
}

} // extern "C"
