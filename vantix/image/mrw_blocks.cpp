// Finding the TTW block, which holds the EXIF data, in the block list of a
// Minolta MRW header.
#include "vantix/image/image_blocks.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include <vantix/errors.h>

#include "vantix/image/buffer_position.hpp"
#include "vantix/image/buffer_reader.hpp"

namespace {

using block_tag = std::array<unsigned char, 4>;

constexpr block_tag ttw_tag = {0x00, 0x54, 0x54, 0x57};
constexpr block_tag no_block = {0xFF, 0xFF, 0xFF, 0xFF}; // matches no tag we look for

// Takes the 4-byte tag at the position and skips it. False when the tag does
// not lie wholly in the buffer (the skip has then reported it).
bool take_tag(buffer_reader &reader, block_tag &tag) {
    const auto bytes = vx::remaining_bytes(reader);
    const bool whole = bytes.size() >= tag.size();
    if (whole) std::memcpy(tag.data(), bytes.data(), tag.size());
    vx::buf_skip(&reader, static_cast<std::uint32_t>(tag.size()));
    return whole;
}

// Skips n bytes. False when the skip fails (it has then reported it). Judged
// before skipping, as the skip itself does: a failed skip may land exactly
// where a successful one would have.
bool skip_within(buffer_reader &reader, std::uint32_t n) {
    const bool fits = vx::position(reader) + n <= static_cast<std::int64_t>(reader.length);
    vx::buf_skip(&reader, n);
    return fits;
}

} // namespace

int vx::find_mrw_exif(buffer_reader *reader, uint32_t *offset, uint32_t *length) {
    // Bytes 0-3 are the MRW tag, 4-7 the header length H; the block list runs
    // from 8 to H + 4 (a true sum: a damaged H can't wrap it round).
    vx::set_position(*reader, 4);
    const std::uint64_t end = std::uint64_t{vx::buf_get32(reader)} + 4;

    block_tag tag = no_block;
    std::uint32_t block_length = 0;
    std::uint32_t data_offset = 0;
    for (;;) {
        data_offset = vx::buf_offset(reader);
        if (std::uint64_t{data_offset} + block_length >= end) break;
        if (tag == ttw_tag) break;
        // Each pass moves at least 8 bytes forward or fails, so the walk ends.
        if (!skip_within(*reader, block_length)) return VX_ERR_NO_EXIF;
        if (!take_tag(*reader, tag)) return VX_ERR_NO_EXIF;
        const std::uint32_t errors_before = reader->error_count;
        block_length = vx::buf_get32(reader);
        if (reader->error_count != errors_before) return VX_ERR_NO_EXIF;
    }
    if (tag != ttw_tag) return VX_ERR_NO_EXIF;
    *offset = data_offset;
    *length = block_length;
    return 0;
}
