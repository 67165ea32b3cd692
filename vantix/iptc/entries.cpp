// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/iptc/iptc.hpp"

// Each call passes its arguments and result through unchanged, so argument checks and error codes
// come from the function called. The vx:: prefix is essential: without it, a function here would
// call itself.
VX_ENTRY int vx_iptc_read(const char *path, vx_iptc **iptc) {
    return vx::vx_iptc_read(path, iptc);
}
VX_ENTRY int vx_iptc_parse(const void *iim, size_t length, vx_iptc **iptc) {
    return vx::vx_iptc_parse(iim, length, iptc);
}
// Dataset pointers and their values lie inside the record, so they end with it. Null is ignored.
VX_ENTRY void vx_iptc_free(vx_iptc *iptc) {
    vx::vx_iptc_free(iptc);
}
VX_ENTRY size_t vx_iptc_count(const vx_iptc *iptc) {
    return vx::vx_iptc_count(iptc);
}
VX_ENTRY const vx_iptc_dataset *vx_iptc_dataset_at(const vx_iptc *iptc, size_t index) {
    return vx::vx_iptc_dataset_at(iptc, index);
}
// Gives the first match in stored order; to reach repeats, step through the indexes below the
// count.
VX_ENTRY const vx_iptc_dataset *vx_iptc_find(const vx_iptc *iptc, uint8_t record, uint8_t number) {
    return vx::vx_iptc_find(iptc, record, number);
}
VX_ENTRY const char *vx_iptc_dataset_name(uint8_t record, uint8_t number) {
    return vx::vx_iptc_dataset_name(record, number);
}
VX_ENTRY int vx_iptc_text(const vx_iptc *iptc, const vx_iptc_dataset *dataset, char *out,
                          size_t size) {
    return vx::vx_iptc_text(iptc, dataset, out, size);
}
VX_ENTRY int vx_iptc_date(const vx_iptc *iptc, exif_date_time *date) {
    return vx::vx_iptc_date(iptc, date);
}
