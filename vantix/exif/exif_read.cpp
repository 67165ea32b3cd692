// The entries of an image file: a JPEG file read the short way where it can
// be (jpeg_direct.hpp); otherwise opened and identified as every request does,
// then the EXIF block found by its type (a JPEG file's first APP1 segment
// that holds "Exif" 0 0, an MRW file's TTW block) and read where the stream
// already holds it, or else into a buffer of its own; a TIFF file is read
// piece by piece.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "mfile/window.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/jpeg_direct.hpp"
#include "vantix/exif/read_buffer.hpp"
#include "vantix/exif/tiff_file.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/exif_identifier.hpp"
#include "vantix/image/image_blocks.hpp"
#include "vantix/image/image_file.hpp"
#include "vantix/image/image_types.hpp"
#include "vantix/image/segment_walk.hpp"

namespace {

using vx::exif::read_buffer;

// Calls `use(bytes)` with the `length` bytes at `offset`: where the handle
// holds them, or read into a buffer of their own. The read proves them
// present: VX_ERR_END_OF_DATA when the file ends first.
template <class Use>
int with_bytes(MFILE *handle, std::uint32_t offset, std::uint32_t length, Use &&use) {
    if (offset > INT32_MAX) return VX_ERR_SEEK;
    const std::span<const unsigned char> held = vx::mfile::held_at(*handle, offset, length);
    if (!held.empty() || length == 0) return use(held);
    const read_buffer buffer(length);
    if (buffer.bytes == nullptr) return VX_ERR_NO_MEMORY;
    std::uint32_t got = 0;
    if (const int read = vx::read_at_offset(handle, length, static_cast<std::int32_t>(offset),
                                            buffer.bytes, &got))
        return read;
    return use(std::span<const unsigned char>(buffer.bytes, length));
}

int parse_at(MFILE *handle, std::uint32_t offset, std::uint32_t length, vx_exif **exif) {
    return with_bytes(handle, offset, length, [exif](std::span<const unsigned char> block) {
        return vx::vx_exif_parse(block.data(), block.size(), exif);
    });
}

using vx::exif::app1_limit;

struct app1_list {
    std::array<vx::jpeg::segment, app1_limit> segments{};
    std::size_t count = 0;
};

int read_jpeg(MFILE *handle, vx_exif **exif) {
    app1_list found;
    const vx::jpeg::walk_end end =
        vx::jpeg::walk_segments(handle, [&found](const vx::jpeg::segment &s) {
            if (s.marker == vx::jpeg::marker_app1) found.segments[found.count++] = s;
            return found.count < app1_limit;
        });
    // The segments met before trouble later in the file are still looked at:
    // reading one proves it whole.
    for (std::size_t i = 0; i < found.count; ++i) {
        const vx::jpeg::segment &s = found.segments[i];
        if (s.payload_size() < vx::exif::identifier.size()) continue;
        bool is_exif = false;
        const int looked = with_bytes(handle, s.payload_offset(), vx::exif::identifier.size(),
                                      [&is_exif](std::span<const unsigned char> head) {
                                          is_exif = std::equal(head.begin(), head.end(),
                                                               vx::exif::identifier.begin());
                                          return VX_OK;
                                      });
        if (looked != VX_OK) return looked;
        if (is_exif) return parse_at(handle, s.payload_offset(), s.payload_size(), exif);
    }
    switch (end) {
    case vx::jpeg::walk_end::bad_segment:
        vx::report_error("Error: File is not a valid JPEG file\n");
        return VX_ERR_NOT_JPEG;
    case vx::jpeg::walk_end::read_error:
        return VX_ERR_READ;
    default:
        return VX_ERR_NO_EXIF;
    }
}

int read_mrw(MFILE *handle, vx_exif **exif) {
    block_locations places{};
    if (const int located = vx::locate_image_blocks(handle, IFT_MRW, &places)) return located;
    if (places.exif_length == 0) return VX_ERR_NO_EXIF;
    // The TTW block's length is the file's claim: proven against the file's
    // size before any buffer is sized by it.
    std::uint32_t size = 0;
    if (const int sized = vx::size_of(handle, size)) return sized;
    if (places.exif_offset > size || places.exif_length > size - places.exif_offset) {
        vx::report_error("Error: The MRW file's TTW block runs past its end\n");
        return VX_ERR_END_OF_DATA;
    }
    return parse_at(handle, places.exif_offset, places.exif_length, exif);
}

int read_tiff(MFILE *handle, vx_exif **exif) {
    std::uint32_t size = 0;
    if (const int sized = vx::size_of(handle, size)) return sized;
    return vx::exif::read_tiff_file(handle, size, exif);
}

} // namespace

int vx::exif::read_by_stream(const char *path, vx_exif **exif) {
    vx::image_file file;
    if (const int opened = file.open(path)) return opened;
    switch (file.type()) {
    case IFT_JPEG:
        return read_jpeg(file.handle(), exif);
    case IFT_MRW:
        return read_mrw(file.handle(), exif);
    case IFT_TIFF:
        return read_tiff(file.handle(), exif);
    default:
        return VX_ERR_NOT_RECOGNISED_EXIF;
    }
}

int vx::vx_exif_read(const char *path, vx_exif **exif) {
    if (path == nullptr || exif == nullptr) return VX_ERR_INVALID_VALUE;
    *exif = nullptr;
    if (int code = VX_OK; vx::exif::read_jpeg_directly(path, exif, code)) return code;
    return vx::exif::read_by_stream(path, exif);
}
