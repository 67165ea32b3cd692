// Locating the EXIF, FlashPix, APP13 and audio blocks of a JPEG file by
// walking its markers, and the EXIF block of a Minolta MRW file by reading
// its header.
#include "vantix/image/image_blocks.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/buffer_reader.hpp"
#include "vantix/image/file_cursor.hpp"
#include "vantix/image/flashpix.hpp"
#include "vantix/image/jpeg_segments.hpp"

namespace {

using namespace vx::jpeg;

// The MRW header is read in one piece of at most this many bytes.
constexpr std::uint32_t mrw_work_size = 2048;

bool all_found(const block_locations &found) {
    return found.exif_offset != 0 && found.fpxr_offset != 0 && found.app13_offset != 0;
}

// An APP2 segment whose length field is at `field`: a FlashPix extension
// segment joins the FlashPix run, and a stream chunk at stream offset 0 that
// starts a WAVE stream is recorded as the audio place. Leaves the cursor just
// after the length field; false when it can't be put back there.
bool examine_app2(vx::file_cursor &in, std::int32_t field, std::uint16_t length,
                  block_locations &found) {
    std::uint32_t data_offset = 0, chunk_offset = 0, data_length = 0;
    const std::int32_t index =
        vx::parse_fpxr_segment(in, length, &data_offset, &chunk_offset, &data_length);
    if (index != -1) {
        if (index >= 0 && chunk_offset == 0 &&
            vx::is_wave_audio(in, static_cast<std::int32_t>(data_offset),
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
    return in.seek(field + 2, SEEK_SET) == 0;
}

// The offset of the length field just read: 2 bytes back. Negative when the
// offset can't be told (get_file_offset has said so).
std::int32_t length_field_offset(vx::file_cursor &in) {
    const std::int32_t here = in.tell();
    return here < 0 ? here : here - 2;
}

int walk_jpeg_markers(vx::file_cursor &in, block_locations &found) {
    if (in.seek(2, SEEK_SET) != 0) return VX_ERR_SEEK;
    std::uint16_t marker = 0;
    std::uint32_t marker_size = 0;
    bool marker_short = !read_marker(in, marker, marker_size);
    // Every marker but SOS is taken to be followed by a length. The next
    // marker is read at field + length, at least 2 bytes past this one, so
    // every pass moves forward even for length values 0 and 1.
    while (marker != marker_sos) {
        if (marker_short) return VX_ERR_END_OF_DATA;
        if (all_found(found)) return 0;
        std::uint16_t length = 0;
        if (!read_segment_length(in, length)) return VX_ERR_END_OF_DATA;

        const bool recorded = marker == marker_app2 || marker == marker_app13 ||
                              (marker == marker_app1 && found.exif_offset == 0);
        // A place that can't be told would be recorded as a wrong offset.
        const std::int32_t field = recorded ? length_field_offset(in) : 0;
        if (field < 0) return VX_ERR_SEEK;
        if (marker == marker_app2) {
            if (!examine_app2(in, field, length, found)) return VX_ERR_SEEK;
        } else if (marker == marker_app13) {
            found.app13_offset = static_cast<std::uint32_t>(field);
            found.app13_length = length;
        } else if (marker == marker_app1 && found.exif_offset == 0) {
            found.exif_offset = static_cast<std::uint32_t>(field);
            found.exif_length = length;
        }

        if (!skip_segment_rest(in, length)) return VX_ERR_SEEK;
        marker_short = !read_marker(in, marker, marker_size);
    }
    const bool any = found.exif_offset != 0 || found.fpxr_offset != 0 || found.app13_offset != 0;
    return any ? VX_OK : VX_ERR_NO_EXIF;
}

// Releases the MRW work buffer on every way out.
struct mrw_work_buffer {
    unsigned char *bytes =
        static_cast<unsigned char *>(vx::exif_malloc(mrw_work_size, "MR", __LINE__));
    mrw_work_buffer() = default;
    mrw_work_buffer(const mrw_work_buffer &) = delete;
    mrw_work_buffer &operator=(const mrw_work_buffer &) = delete;
    ~mrw_work_buffer() {
        if (bytes != nullptr) vx::exif_mfree(bytes, "MR");
    }
};

// The header is parsed where the cursor views it: in the handle's window, or
// in the work buffer when the handle had to read it there. The work buffer is
// taken either way, and its allocation can fail either way.
int read_mrw_header(vx::file_cursor &in, block_locations &found) {
    const mrw_work_buffer work;
    if (work.bytes == nullptr) {
        vx::report_error("Error: Could not allocate memory for Minolta Raw file\n");
        return VX_ERR_NO_MEMORY;
    }
    const std::span<const unsigned char> header = in.read({work.bytes, mrw_work_size});
    if (header.empty()) {
        vx::report_error("Can't read Minolta RAW file: %s\n", std::strerror(errno));
        return VX_ERR_READ;
    }
    buffer_reader reader;
    vx::buf_init(&reader, in.handle(), header.data(), static_cast<std::uint32_t>(header.size()), 0);
    reader.byte_order_mm = VX_BYTE_ORDER_MM;
    std::uint32_t offset = 0, length = 0;
    if (vx::find_mrw_exif(&reader, &offset, &length) != 0) return VX_ERR_NO_EXIF;
    found.exif_offset = offset;
    found.exif_length = length;
    return in.seek(static_cast<std::int32_t>(offset), SEEK_SET) != 0 ? VX_ERR_SEEK : VX_OK;
}

} // namespace

// The walks read through one cursor, which hands the handle its final
// position when they return: just after SOS for a JPEG walk that got there,
// at exif_offset after an MRW header with a TTW block, and otherwise where the
// last step left it.
int vx::locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations) {
    *locations = block_locations{};
    if (type != IFT_JPEG && type != IFT_MRW) return VX_ERR_NOT_RECOGNISED_EXIF;
    file_cursor in(handle);
    return type == IFT_JPEG ? walk_jpeg_markers(in, *locations) : read_mrw_header(in, *locations);
}
