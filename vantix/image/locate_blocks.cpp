// Locating the EXIF, FlashPix, APP13 and audio blocks of a JPEG file by
// walking its markers, and the EXIF block of a Minolta MRW file by reading
// its header.
#include <vantix/image_blocks.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <vantix/alloc.h>
#include <vantix/errors.h>
#include <vantix/fileops.h>
#include <vantix/image_types.h>

#include "vantix/diag/diag.hpp"

namespace {

constexpr std::uint16_t marker_sos = 0xFFDA;
constexpr std::uint16_t marker_app1 = 0xFFE1;
constexpr std::uint16_t marker_app2 = 0xFFE2;
constexpr std::uint16_t marker_app13 = 0xFFED;

// The MRW header is read in one piece of at most this many bytes.
constexpr std::uint32_t mrw_work_size = 2048;

bool all_found(const block_locations &found) {
    return found.exif_offset != 0 && found.fpxr_offset != 0 && found.app13_offset != 0;
}

// An APP2 segment whose length field is at `field`: a FlashPix extension
// segment joins the FlashPix run, and a stream chunk at stream offset 0 that
// starts a WAVE stream is recorded as the audio place. Leaves the handle just
// after the length field; false when it can't be put back there.
bool examine_app2(MFILE *handle, std::int32_t field, std::uint16_t length, block_locations &found) {
    std::uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
    const std::int32_t index =
        parse_fpxr_segment(handle, length, &data_offset, &chunk_offset, &data_length);
    if (index != -1) {
        if (index >= 0 && chunk_offset == 0 &&
            is_wave_audio(handle, static_cast<std::int32_t>(data_offset),
                          static_cast<std::int32_t>(data_length))) {
            found.audio_offset = data_offset;
            found.audio_length = data_length;
            found.audio_stream = static_cast<std::uint32_t>(index);
            found.audio_next = static_cast<std::uint32_t>(field) + length;
        }
        if (found.fpxr_offset == 0) {
            found.fpxr_offset = static_cast<std::uint32_t>(field);
            found.fpxr_length = length;
        } else {
            found.fpxr_length += std::uint32_t{length} + 2;
        }
    }
    return mfseek(handle, field + 2, SEEK_SET) == 0;
}

int walk_jpeg_markers(MFILE *handle, block_locations &found) {
    if (mfseek(handle, 2, SEEK_SET) != 0) return VX_ERR_SEEK;
    std::uint16_t marker = 0;
    bool marker_short = read_u16(handle, &marker, 1) != 0;
    // Every marker but SOS is taken to be followed by a length. The next
    // marker is read at field + length, at least 2 bytes past this one, so
    // every pass moves forward even for length values 0 and 1.
    while (marker != marker_sos) {
        if (marker_short) return VX_ERR_END_OF_DATA;
        if (all_found(found)) return 0;
        std::uint16_t length = 0;
        if (read_u16(handle, &length, 1) != 0) return VX_ERR_END_OF_DATA;

        if (marker == marker_app2) {
            const std::int32_t field = get_file_offset(handle) - 2;
            if (!examine_app2(handle, field, length, found)) return VX_ERR_SEEK;
        } else if (marker == marker_app13) {
            found.app13_offset = static_cast<std::uint32_t>(get_file_offset(handle) - 2);
            found.app13_length = length;
        } else if (marker == marker_app1 && found.exif_offset == 0) {
            found.exif_offset = static_cast<std::uint32_t>(get_file_offset(handle) - 2);
            found.exif_length = length;
        }

        if (mfseek(handle, static_cast<std::int32_t>(length) - 2, SEEK_CUR) != 0)
            return VX_ERR_SEEK;
        marker_short = read_u16(handle, &marker, 1) != 0;
    }
    const bool any = found.exif_offset != 0 || found.fpxr_offset != 0 || found.app13_offset != 0;
    return any ? VX_OK : VX_ERR_NO_EXIF;
}

// Releases the MRW work buffer on every way out.
struct mrw_work_buffer {
    unsigned char *bytes = static_cast<unsigned char *>(exif_malloc(mrw_work_size, "MR", __LINE__));
    mrw_work_buffer() = default;
    mrw_work_buffer(const mrw_work_buffer &) = delete;
    mrw_work_buffer &operator=(const mrw_work_buffer &) = delete;
    ~mrw_work_buffer() {
        if (bytes != nullptr) exif_mfree(bytes, "MR");
    }
};

int read_mrw_header(MFILE *handle, block_locations &found) {
    const mrw_work_buffer work;
    if (work.bytes == nullptr) {
        vx::report_error("Error: Could not allocate memory for Minolta Raw file\n");
        return VX_ERR_NO_MEMORY;
    }
    const std::size_t got = mfread(work.bytes, 1, mrw_work_size, handle);
    if (got == 0) {
        vx::report_error("Can't read Minolta RAW file: %s\n", std::strerror(errno));
        return VX_ERR_READ;
    }
    buffer_reader reader;
    buf_init(&reader, handle, work.bytes, static_cast<std::uint32_t>(got), 0);
    reader.byte_order_mm = 1;
    std::uint32_t offset = 0, length = 0;
    if (find_mrw_exif(&reader, &offset, &length) != 0) return VX_ERR_NO_EXIF;
    found.exif_offset = offset;
    found.exif_length = length;
    return mfseek(handle, static_cast<std::int32_t>(offset), SEEK_SET) != 0 ? VX_ERR_SEEK : VX_OK;
}

} // namespace

extern "C" {

int locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations) {
    *locations = block_locations{};
    switch (type) {
    case IFT_JPEG:
        return walk_jpeg_markers(handle, *locations);
    case IFT_MRW:
        return read_mrw_header(handle, *locations);
    default:
        return VX_ERR_NOT_RECOGNISED_EXIF;
    }
}

} // extern "C"
