// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/diag/entry.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/exif_check.hpp"
#include "vantix/exif/picture_dates.hpp"
#include "vantix/exif/tag_names.hpp"

// Once type is IFT_JPEG or IFT_MRW, places is read without a null test, and an exif_offset of 0
// means no block. If a JPEG payload has to be read, the handle is then moved back to where it
// stood; an MRW handle is not touched.
VX_ENTRY int vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places) {
    return vx::vx_exif_check(handle, type, places);
}

// The entries of an EXIF block (exif.hpp).
VX_ENTRY int vx_exif_read(const char *path, vx_exif **exif) {
    return vx::vx_exif_read(path, exif);
}
// The block is copied into the record, so the caller may release it afterwards. *exif is set to
// null before the block is looked at, so a malformed block leaves null there.
VX_ENTRY int vx_exif_parse(const void *block, size_t length, vx_exif **exif) {
    return vx::vx_exif_parse(block, length, exif);
}
VX_ENTRY void vx_exif_free(vx_exif *exif) {
    vx::vx_exif_free(exif);
}
VX_ENTRY size_t vx_exif_count(const vx_exif *exif) {
    return vx::vx_exif_count(exif);
}
// The index runs over the kept entries, grouped by IFD; refused entries are skipped, so it can
// differ from an entry's position in the block's own table.
VX_ENTRY const vx_exif_entry *vx_exif_entry_at(const vx_exif *exif, size_t index) {
    return vx::vx_exif_entry_at(exif, index);
}
// Scans only the slice first[ifd] to end[ifd], so a tag that occurs twice in one IFD yields the
// earlier entry.
VX_ENTRY const vx_exif_entry *vx_exif_find(const vx_exif *exif, unsigned ifd, uint16_t tag) {
    return vx::vx_exif_find(exif, ifd, tag);
}
// A null record also gives 0, so 0 alone does not prove little-endian data.
VX_ENTRY int vx_exif_big_endian(const vx_exif *exif) {
    return vx::vx_exif_big_endian(exif);
}
// Gives bytes per value: type 3 gives 2 and type 5 gives 8, so three values of type 5 take 24
// bytes. Type 0 and unknown types give 0.
VX_ENTRY uint32_t vx_exif_type_size(uint16_t type) {
    return vx::vx_exif_type_size(type);
}
VX_ENTRY int vx_exif_text(const vx_exif_entry *entry, char *out, size_t size) {
    return vx::vx_exif_text(entry, out, size);
}
VX_ENTRY int vx_exif_uint(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                          uint32_t *value) {
    return vx::vx_exif_uint(exif, entry, index, value);
}
VX_ENTRY int vx_exif_int(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                         int32_t *value) {
    return vx::vx_exif_int(exif, entry, index, value);
}
VX_ENTRY int vx_exif_rational(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                              vx_rational *value) {
    return vx::vx_exif_rational(exif, entry, index, value);
}
VX_ENTRY int vx_exif_double(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                            double *value) {
    return vx::vx_exif_double(exif, entry, index, value);
}
VX_ENTRY int vx_exif_user_comment(const vx_exif *exif, char *out, size_t size) {
    return vx::vx_exif_user_comment(exif, out, size);
}
VX_ENTRY int vx_exif_thumbnail(const vx_exif *exif, const unsigned char **data, uint32_t *length) {
    return vx::vx_exif_thumbnail(exif, data, length);
}

// Tag names (tag_names.hpp).
VX_ENTRY const char *vx_exif_tag_name(unsigned ifd, uint16_t tag) {
    return vx::vx_exif_tag_name(ifd, tag);
}
VX_ENTRY int vx_exif_tag_from_name(const char *name, unsigned *ifd, uint16_t *tag) {
    return vx::vx_exif_tag_from_name(name, ifd, tag);
}

// The picture's dates (picture_dates.hpp).
VX_ENTRY int vx_exif_date(const vx_exif *exif, unsigned kind, exif_date_time *date, char *subsec,
                          size_t subsec_size) {
    return vx::vx_exif_date(exif, kind, date, subsec, subsec_size);
}
