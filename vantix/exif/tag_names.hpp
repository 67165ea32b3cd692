// The library's own functions behind the tag names of <vantix/vx_exif.h>, which documents
// their contract.
#pragma once

#include <cstdint>

#include <vantix/vx_exif.h>

namespace vx {

const char *vx_exif_tag_name(unsigned ifd, uint16_t tag);
[[nodiscard]] int vx_exif_tag_from_name(const char *name, unsigned *ifd, uint16_t *tag);

} // namespace vx
