// The FlashPix readers over a cursor (file_cursor.hpp), as the JPEG walk
// calls them; <vantix/image_blocks.h> documents each, and its forms that take
// a handle read through a cursor of their own.
#pragma once

#include <cstdint>

namespace vx {

class file_cursor;

[[nodiscard]] std::int32_t parse_fpxr_segment(file_cursor &in, std::uint32_t segment_length,
                                              std::uint32_t *data_offset,
                                              std::uint32_t *chunk_offset,
                                              std::uint32_t *data_length);
int is_wave_audio(file_cursor &in, std::int32_t offset, std::int32_t length);

} // namespace vx
