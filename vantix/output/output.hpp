// The library's own functions behind the output calls of <vantix/fileops.h>
// and behind <vantix/vx_output.h>, which document the contract of each.
#pragma once

#include <vantix/fileops.h>
#include <vantix/vx_output.h>

namespace vx {

[[nodiscard]] int create_output_file(const char *path, uint16_t file_type, MFILE **handle_out);
[[nodiscard]] int seek_to_first_mark(MFILE *handle, uint16_t file_type);
[[nodiscard]] int vx_output_open(vx_output *out, const char *path, uint16_t type, unsigned flags);
[[nodiscard]] int vx_output_finish(vx_output *out, int code);
const char *vx_output_backup_name(const vx_output *out);
int vx_output_cleanup();

} // namespace vx
