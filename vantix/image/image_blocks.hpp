// The library's own functions behind <vantix/image_blocks.h>, which documents the contract of each.
#pragma once

#include <vantix/image_blocks.h>

namespace vx {

// Clears *locations before checking the type, so a refused type leaves it zeroed, while a JPEG
// walk that fails midway leaves the blocks found so far. An MRW header is read from the handle's
// current position, a JPEG from offset 2.
[[nodiscard]] int locate_image_blocks(MFILE *handle, uint16_t type, block_locations *locations);
[[nodiscard]] int find_mrw_exif(buffer_reader *reader, uint32_t *offset, uint32_t *length);
// Expects the handle just after the segment's length field. Returns the stream index, -1 when the
// segment is not FPXR, or -2 for another segment type. A chunk at stream offset 4096 in a segment
// of length 100 gives a data length of 100 - 15 = 85.
[[nodiscard]] int32_t parse_fpxr_segment(MFILE *handle, uint32_t segment_length,
                                         uint32_t *data_offset, uint32_t *chunk_offset,
                                         uint32_t *data_length);
// A length under 12 gives 0 without a seek; a failed seek is reported and also gives 0.
int is_wave_audio(MFILE *handle, int32_t offset, int32_t length);
int match_bytes_here(MFILE *handle, const void *bytes, uint32_t n);
[[nodiscard]] int extract_audio_stream(MFILE *source, MFILE *destination, uint32_t stream,
                                       int32_t start_offset);
[[nodiscard]] int exif_copy(MFILE *source, uint16_t source_type, const block_locations *locations,
                            MFILE *destination);
[[nodiscard]] int copy_region(MFILE *source, int32_t source_offset, MFILE *destination,
                              int32_t destination_offset, uint32_t count);
[[nodiscard]] int write_marker_and_copy(MFILE *source, MFILE *destination, uint16_t marker,
                                        int32_t source_offset, uint32_t count);

} // namespace vx
