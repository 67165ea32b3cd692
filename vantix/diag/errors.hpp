// The library's own functions behind <vantix/errors.h>, which documents the contract of each.
#pragma once

#include <vantix/errors.h>

namespace vx {

const char *exif_strerror(int32_t code);

} // namespace vx
