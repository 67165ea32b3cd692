// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/exif/exif_check.hpp"

VX_ENTRY int vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places) {
    return vx::vx_exif_check(handle, type, places);
}
