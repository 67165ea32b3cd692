// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/requests/requests.hpp"

VX_ENTRY int vx_copy_exif(const char *source, const char *destination, unsigned flags) {
    return vx::vx_copy_exif(source, destination, flags);
}
