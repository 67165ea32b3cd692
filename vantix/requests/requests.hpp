// The library's own functions behind <vantix/vx_requests.h>, which documents the contract of each.
#pragma once

#include <vantix/vx_requests.h>

namespace vx {

[[nodiscard]] int vx_copy_exif(const char *source, const char *destination, unsigned flags);

} // namespace vx
