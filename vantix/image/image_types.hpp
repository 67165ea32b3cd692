// The library's own functions behind <vantix/image_types.h>, which documents the contract of each.
#pragma once

#include <vantix/image_types.h>

namespace vx {

uint16_t identify_image_type(buffer_reader *reader);
[[nodiscard]] int open_image_file(const char *path, const char *mode, uint16_t *type,
                                  MFILE **handle);

} // namespace vx
