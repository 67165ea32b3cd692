// The library's own functions behind <vantix/vx_edit.h>, which documents the contract of each.
#pragma once

#include <vantix/vx_edit.h>

namespace vx {

[[nodiscard]] int vx_put_exif(const char *image, const void *block, size_t length,
                              const char *destination, unsigned flags);
[[nodiscard]] int vx_transplant_exif(const char *exif_source, const char *image,
                                     const char *destination, unsigned flags);
[[nodiscard]] int vx_put_iptc(const char *image, const void *iim, size_t length,
                              const char *destination, unsigned flags);
[[nodiscard]] int vx_remove_blocks(const char *image, unsigned blocks, const char *destination,
                                   unsigned flags);

} // namespace vx
