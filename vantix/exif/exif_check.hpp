// The library's own function behind <vantix/vx_exif.h>, which documents its contract.
#pragma once

#include <vantix/vx_exif.h>

namespace vx {

[[nodiscard]] int vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places);

} // namespace vx
