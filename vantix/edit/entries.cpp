// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/edit/edit.hpp"

// Exposes the picture edits as public entries, each passing its arguments on unchanged and
// returning the library function's result code as it is. The vx:: in front of each call is
// essential: without it the name would find the entry itself, which would then call itself without
// end.
VX_ENTRY int vx_put_exif(const char *image, const void *block, size_t length,
                         const char *destination, unsigned flags) {
    return vx::vx_put_exif(image, block, length, destination, flags);
}
VX_ENTRY int vx_transplant_exif(const char *exif_source, const char *image, const char *destination,
                                unsigned flags) {
    return vx::vx_transplant_exif(exif_source, image, destination, flags);
}
VX_ENTRY int vx_put_iptc(const char *image, const void *iim, size_t length, const char *destination,
                         unsigned flags) {
    return vx::vx_put_iptc(image, iim, length, destination, flags);
}
VX_ENTRY int vx_remove_blocks(const char *image, unsigned blocks, const char *destination,
                              unsigned flags) {
    return vx::vx_remove_blocks(image, blocks, destination, flags);
}
