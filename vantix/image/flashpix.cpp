// Reading FlashPix extension segments (APP2 "FPXR"): the segment header, the
// property set header of a stream's first chunk, and the RIFF WAVE test.
#include "vantix/image/flashpix.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "vantix/diag/diag.hpp"
#include "vantix/diag/errors.hpp"
#include "vantix/fileops/byte_order.hpp"
#include "vantix/image/file_cursor.hpp"
#include "vantix/image/image_blocks.hpp"

namespace {

// "FPXR" 0, version, segment type, stream index (2), chunk offset (4) = 13.
constexpr std::uint32_t fpxr_header_size = 13;
// 2 length bytes + 13 header bytes precede a chunk's data.
constexpr std::uint32_t chunk_data_start = 2 + fpxr_header_size;
// Byte-order mark (2) + format (2) + system id (4) + class id (16) +
// section count (4) = 28.
constexpr std::uint32_t property_set_header_size = 28;
// "RIFF", the RIFF size, "WAVE" = 12.
constexpr std::int32_t riff_wave_header_size = 12;

constexpr std::uint8_t segment_type_stream_data = 2;

// `bytes`: the property_set_header_size bytes read.
bool is_property_set_header(std::span<const unsigned char> bytes) {
    return vx::load_le<2>(bytes) == 0xFFFE && vx::load_le<2>(bytes.subspan(2)) == 0 &&
           vx::load_le<4>(bytes.subspan(24)) != 0;
}

// A length value minus the bytes that precede the data, 0 when the segment is
// too short to hold any: a short segment has no data rather than 4 GiB of it.
std::uint32_t data_after(std::uint32_t segment_length, std::uint32_t before) {
    return segment_length > before ? segment_length - before : 0;
}

} // namespace

int32_t vx::parse_fpxr_segment(file_cursor &in, uint32_t segment_length, uint32_t *data_offset,
                               uint32_t *chunk_offset, uint32_t *data_length) {
    *data_offset = 0;
    *chunk_offset = 0;
    *data_length = 0;
    if (segment_length <= 12) return -1;

    std::array<unsigned char, fpxr_header_size> scratch{};
    const std::span<const unsigned char> header = in.read(scratch);
    if (header.size() != fpxr_header_size) return -1;
    constexpr unsigned char identifier[] = {'F', 'P', 'X', 'R', 0};
    if (std::memcmp(header.data(), identifier, sizeof identifier) != 0 || header[5] != 0) {
        return -1;
    }
    if (header[6] != segment_type_stream_data) return -2;
    const auto index = static_cast<std::int32_t>(vx::load_be<2>(header.subspan(7)));
    const std::uint32_t chunk = vx::load_be<4>(header.subspan(9));
    *chunk_offset = chunk;

    const std::int32_t data = in.tell();
    if (data < 0) return index;

    // Only the chunk at stream offset 0 (or, read as a signed number, below
    // it) can start with a property set header.
    if (static_cast<std::int32_t>(chunk) > 0) {
        *data_offset = static_cast<std::uint32_t>(data);
        *data_length = data_after(segment_length, chunk_data_start);
        return index;
    }
    std::array<unsigned char, property_set_header_size> property_scratch{};
    std::span<const unsigned char> property_set;
    if (in.read_at(data, property_scratch, property_set) != 0 ||
        property_set.size() != property_set_header_size) {
        return index;
    }
    if (is_property_set_header(property_set)) {
        *data_offset = static_cast<std::uint32_t>(data) + property_set_header_size;
        *data_length = data_after(segment_length, chunk_data_start + property_set_header_size);
    }
    return index;
}

int vx::is_wave_audio(file_cursor &in, int32_t offset, int32_t length) {
    if (length < riff_wave_header_size) return 0;
    if (in.seek(offset, SEEK_SET) != 0) {
        vx::report_error("Error: Can't seek to audio file offset: %s\n",
                         vx::exif_strerror(VX_ERR_SEEK));
        return 0;
    }
    std::array<unsigned char, riff_wave_header_size> scratch{};
    const std::span<const unsigned char> header = in.read(scratch);
    if (header.size() != scratch.size()) return 0;
    return std::memcmp(&header[0], "RIFF", 4) == 0 && std::memcmp(&header[8], "WAVE", 4) == 0;
}

int32_t vx::parse_fpxr_segment(MFILE *handle, uint32_t segment_length, uint32_t *data_offset,
                               uint32_t *chunk_offset, uint32_t *data_length) {
    file_cursor in(handle);
    return vx::parse_fpxr_segment(in, segment_length, data_offset, chunk_offset, data_length);
}

int vx::is_wave_audio(MFILE *handle, int32_t offset, int32_t length) {
    file_cursor in(handle);
    return vx::is_wave_audio(in, offset, length);
}
