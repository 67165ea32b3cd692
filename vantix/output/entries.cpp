// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/output/output.hpp"

// Arguments and results pass through unchanged, so checks and messages belong to the vx functions.
// The vx:: qualifier must stay: without it each name would find the C function itself and the call
// would recurse until the stack ran out.
VX_ENTRY int create_output_file(const char *path, uint16_t file_type, MFILE **handle_out) {
    return vx::create_output_file(path, file_type, handle_out);
}

VX_ENTRY int seek_to_first_mark(MFILE *handle, uint16_t file_type) {
    return vx::seek_to_first_mark(handle, file_type);
}

VX_ENTRY int vx_output_open(vx_output *out, const char *path, uint16_t type, unsigned flags) {
    return vx::vx_output_open(out, path, type, flags);
}

VX_ENTRY int vx_output_finish(vx_output *out, int code) {
    return vx::vx_output_finish(out, code);
}

VX_ENTRY const char *vx_output_backup_name(const vx_output *out) {
    return vx::vx_output_backup_name(out);
}

VX_ENTRY int vx_output_cleanup(void) {
    return vx::vx_output_cleanup();
}
