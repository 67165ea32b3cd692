// Writing the EXIF block of a JPEG or MRW source as an APP1 segment, and the
// copy operations that move a stretch of one file into another.
#include "vantix/image/image_blocks.hpp"

#include <cstdint>
#include <cstdio>

#include <vantix/errors.h>
#include <vantix/image_types.h>

#include "mfile/mfile.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/fileops/fileops.hpp"
#include "vantix/image/exif_identifier.hpp"
#include "vantix/image/jpeg_segments.hpp"

namespace {

// The length value counts its own 2 bytes, the 6 identifier bytes and the
// TIFF data, and must fit in 16 bits: at most 65,527 bytes of TIFF data.
constexpr std::uint32_t app1_overhead = vx::exif::header_length;
constexpr std::uint32_t max_length_value = 0xFFFF;

int copy_mrw_exif(MFILE *source, const block_locations &locations, MFILE *destination) {
    const std::uint64_t length_value = std::uint64_t{locations.exif_length} + app1_overhead;
    if (length_value > max_length_value) {
        vx::report_error("Error: Minolta EXIF data too long for JPG file.\n");
        return VX_ERR_EXIF_TOO_LONG;
    }
    if (const int result =
            vx::write_u16(destination, static_cast<std::uint16_t>(length_value), VX_BYTE_ORDER_MM))
        return result;
    // An offset that can't be told fails the positioned write's seek: code 10.
    const std::int32_t here = vx::get_file_offset(destination);
    if (const int result =
            vx::write_at_offset(destination, "Destination File", vx::exif::identifier.data(),
                                vx::exif::identifier.size(), here))
        return result;
    return vx::copy_file_data(source, destination, locations.exif_length);
}

} // namespace

int vx::exif_copy(MFILE *source, uint16_t source_type, const block_locations *locations,
                  MFILE *destination) {
    // The copy operations read a count of 0 as "to the end of the source";
    // a source without an EXIF block must not turn into a copy of the rest of
    // the file.
    const bool known_type = source_type == IFT_JPEG || source_type == IFT_MRW;
    if (known_type && locations->exif_length == 0) return VX_ERR_NO_EXIF;

    if (const int result = vx::write_u16(destination, vx::jpeg::marker_app1, VX_BYTE_ORDER_MM))
        return result;
    switch (source_type) {
    case IFT_JPEG:
        // An offset no seek can reach must not read as "from where it is".
        if (locations->exif_offset > INT32_MAX) return VX_ERR_SEEK;
        return vx::copy_region(source, static_cast<std::int32_t>(locations->exif_offset),
                               destination, -1, locations->exif_length);
    case IFT_MRW:
        return copy_mrw_exif(source, *locations, destination);
    default:
        vx::report_internal("Internal Error: Unexpected file type %d in exif_copy\n", source_type);
        return VX_ERR_NOT_RECOGNISED_EXIF;
    }
}

int vx::copy_region(MFILE *source, int32_t source_offset, MFILE *destination,
                    int32_t destination_offset, uint32_t count) {
    if (source_offset >= 0 && vx::mfseek(source, source_offset, SEEK_SET) != 0) return VX_ERR_SEEK;
    if (destination_offset >= 0 && vx::mfseek(destination, destination_offset, SEEK_SET) != 0)
        return VX_ERR_SEEK;
    return vx::copy_file_data(source, destination, count);
}

int vx::write_marker_and_copy(MFILE *source, MFILE *destination, uint16_t marker,
                              int32_t source_offset, uint32_t count) {
    if (const int result = vx::write_u16(destination, marker, VX_BYTE_ORDER_MM)) return result;
    return vx::copy_region(source, source_offset, destination, -1, count);
}
