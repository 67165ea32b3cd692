// The library's own functions behind <vantix/image_types.h>, which documents the contract of each.
#pragma once

#include <cstdint>
#include <span>

#include <vantix/image_types.h>

namespace vx {

// Identification looks at a file's first 50 bytes (the longest signature is
// 23): a shorter file is no image.
inline constexpr std::uint32_t identification_bytes = 50;

uint16_t identify_image_type(buffer_reader *reader);
// The row of the signature table that `bytes` start with, or nullptr: what
// identify_image_type matches, without its trace or its reader.
[[nodiscard]] const image_signature *find_image_signature(std::span<const unsigned char> bytes);
[[nodiscard]] int open_image_file(const char *path, const char *mode, uint16_t *type,
                                  MFILE **handle);

} // namespace vx
