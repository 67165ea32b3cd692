// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/image/buffer_reader.hpp"
#include "vantix/image/image_blocks.hpp"
#include "vantix/image/image_types.hpp"

VX_ENTRY int buf_init(buffer_reader *reader, MFILE *file, const unsigned char *data,
                      uint32_t length, uint32_t base_offset) {
    return vx::buf_init(reader, file, data, length, base_offset);
}

VX_ENTRY uint32_t buf_offset(const buffer_reader *reader) {
    return vx::buf_offset(reader);
}

VX_ENTRY void buf_skip(buffer_reader *reader, uint32_t n) {
    vx::buf_skip(reader, n);
}

VX_ENTRY uint32_t buf_get32(buffer_reader *reader) {
    return vx::buf_get32(reader);
}

VX_ENTRY uint16_t buf_get16(buffer_reader *reader) {
    return vx::buf_get16(reader);
}

VX_ENTRY uint16_t buf_get16_mm(buffer_reader *reader) {
    return vx::buf_get16_mm(reader);
}

VX_ENTRY uint16_t identify_image_type(buffer_reader *reader) {
    return vx::identify_image_type(reader);
}

VX_ENTRY int open_image_file(const char *path, const char *mode, uint16_t *type, MFILE **handle) {
    return vx::open_image_file(path, mode, type, handle);
}

VX_ENTRY int locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations) {
    return vx::locate_image_blocks(handle, type, locations);
}

VX_ENTRY int find_mrw_exif(buffer_reader *reader, uint32_t *offset, uint32_t *length) {
    return vx::find_mrw_exif(reader, offset, length);
}

// The audio scan calls this right after reading the segment's length field, and passes over the
// segment when the index returned is negative or not that of the wanted stream.
VX_ENTRY int32_t parse_fpxr_segment(MFILE *handle, uint32_t segment_length, uint32_t *data_offset,
                                    uint32_t *chunk_offset, uint32_t *data_length) {
    return vx::parse_fpxr_segment(handle, segment_length, data_offset, chunk_offset, data_length);
}

VX_ENTRY int is_wave_audio(MFILE *handle, int32_t offset, int32_t length) {
    return vx::is_wave_audio(handle, offset, length);
}

VX_ENTRY int match_bytes_here(MFILE *handle, const void *bytes, uint32_t n) {
    return vx::match_bytes_here(handle, bytes, n);
}

// start_offset must be where a marker begins, since the scan steps from marker to marker: one at
// 20 with marker size 2 and length 100 leads to 122. Chunks at offset 0 are passed over, so the
// start of the stream is not copied here. The scan succeeds on reaching SOS; a file that ends
// earlier gives VX_ERR_SEEK.
VX_ENTRY int extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream,
                                  int32_t start_offset) {
    return vx::extract_audio_stream(source, destination, stream, start_offset);
}

// For a JPEG source the copied region follows the APP1 marker directly, so it must begin with the
// segment's length field. For MRW the length and identifier are made here: 1,000 bytes of TIFF
// data get the length value 1,008.
VX_ENTRY int exif_copy(MFILE *source, uint16_t source_type, const block_locations *locations,
                       MFILE *destination) {
    return vx::exif_copy(source, source_type, locations, destination);
}

// A negative offset leaves that file where it stands, and a count of 0 copies to the end of the
// source. The source is positioned first, so if its seek fails the destination has not moved.
VX_ENTRY int copy_region(MFILE *source, int32_t source_offset, MFILE *destination,
                         int32_t destination_offset, uint32_t count) {
    return vx::copy_region(source, source_offset, destination, destination_offset, count);
}

// The marker goes big-endian to the destination's current position and the data follows straight
// after it. A negative source_offset reads on from where the source stands.
VX_ENTRY int write_marker_and_copy(MFILE *source, MFILE *destination, uint16_t marker,
                                   int32_t source_offset, uint32_t count) {
    return vx::write_marker_and_copy(source, destination, marker, source_offset, count);
}
