// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/alloc.hpp"
#include "vantix/diag/entry.hpp"
#include "vantix/diag/errors.hpp"

VX_ENTRY const char *exif_strerror(int32_t code) {
    return vx::exif_strerror(code);
}

VX_ENTRY void *exif_malloc(uint32_t size, const char *tag, int32_t line) {
    return vx::exif_malloc(size, tag, line);
}

VX_ENTRY void exif_mfree(void *payload, const char *tag) {
    vx::exif_mfree(payload, tag);
}

VX_ENTRY uint32_t exif_alloc_count(void) {
    return vx::exif_alloc_count();
}
