// The library's own functions behind the entries and typed values of
// <vantix/vx_exif.h>, which documents the contract of each.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vantix/vx_exif.h>

namespace vx {

[[nodiscard]] int vx_exif_read(const char *path, vx_exif **exif);
// A null block with length 0 passes the argument check, then fails with VX_ERR_NO_EXIF_HEADER
// because it has neither the identifier nor a byte-order mark.
[[nodiscard]] int vx_exif_parse(const void *block, size_t length, vx_exif **exif);
// The record, its entries and the data their values point into share one allocation, so pointers
// taken from the record end with this call. Null is ignored.
void vx_exif_free(vx_exif *exif);
size_t vx_exif_count(const vx_exif *exif);
const vx_exif_entry *vx_exif_entry_at(const vx_exif *exif, size_t index);
const vx_exif_entry *vx_exif_find(const vx_exif *exif, unsigned ifd, uint16_t tag);
int vx_exif_big_endian(const vx_exif *exif);
uint32_t vx_exif_type_size(uint16_t type);

[[nodiscard]] int vx_exif_text(const vx_exif_entry *entry, char *out, size_t size);
// find_thumbnail calls this with index 0 on tags 0x0201 and 0x0202 of VX_IFD_1; a nonzero result
// makes it return with no thumbnail set, and parsing still succeeds.
[[nodiscard]] int vx_exif_uint(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                               uint32_t *value);
[[nodiscard]] int vx_exif_int(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                              int32_t *value);
[[nodiscard]] int vx_exif_rational(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                   vx_rational *value);
[[nodiscard]] int vx_exif_double(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                 double *value);
[[nodiscard]] int vx_exif_user_comment(const vx_exif *exif, char *out, size_t size);
[[nodiscard]] int vx_exif_thumbnail(const vx_exif *exif, const unsigned char **data,
                                    uint32_t *length);

} // namespace vx
