// The library's own function behind the picture's dates of <vantix/vx_exif.h>, which
// documents its contract.
#pragma once

#include <cstddef>

#include <vantix/vx_exif.h>

namespace vx {

[[nodiscard]] int vx_exif_date(const vx_exif *exif, unsigned kind, exif_date_time *date,
                               char *subsec, std::size_t subsec_size);

} // namespace vx
