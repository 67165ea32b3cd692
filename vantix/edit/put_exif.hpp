// Putting a checked EXIF block into a picture, for vx_put_exif and
// vx_transplant_exif.
#pragma once

#include <span>

namespace vx::edit {

// Writes `image` with `block` (a payload check_exif_block accepted) as its
// EXIF APP1 segment to `destination`: see vx_put_exif for where it goes and
// the results.
[[nodiscard]] int put_exif_block(const char *image, std::span<const unsigned char> block,
                                 const char *destination, unsigned flags);

} // namespace vx::edit
