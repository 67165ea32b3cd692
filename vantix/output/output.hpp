// The library's own functions behind the output calls of <vantix/fileops.h>, which
// documents the contract of each.
#pragma once

#include <vantix/fileops.h>

namespace vx {

[[nodiscard]] int create_output_file(const char *path, uint16_t file_type, MFILE **handle_out);
[[nodiscard]] int seek_to_first_mark(MFILE *handle, uint16_t file_type);

} // namespace vx
