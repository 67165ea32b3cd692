/* EXIF blocks: whether the block the walk located is one, and what it holds:
 * its entries, their names and typed values, the picture's dates. */
#ifndef VANTIX_VX_EXIF_H
#define VANTIX_VX_EXIF_H

#include <stddef.h>
#include <stdint.h>

#include "common.h"

#include "datetime.h"
#include "image_blocks.h"
#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* VX_OK when the EXIF place that locate_image_blocks found in `handle` (a
 * file of type `type`, with `places` as the walk filled it) holds EXIF data
 * worth copying:
 * - IFT_JPEG: the first APP1 segment (the only one the walk reports)
 *   carries "Exif" 0 0 after its length field and more after that, so its
 *   length value is above 8. The identifier is read from the file; the
 *   handle's position is restored afterwards.
 * - IFT_MRW: the TTW block is not empty. Nothing is read and the handle is
 *   not touched, so exif_copy still finds it where the walk left it.
 * Otherwise:
 *   VX_ERR_NO_EXIF         no EXIF place (exif_offset 0), an MRW TTW block
 *                          of length 0, or a JPEG APP1 segment holding the
 *                          identifier and nothing more;
 *   VX_ERR_NO_EXIF_HEADER  a JPEG APP1 segment that is not an EXIF block:
 *                          an XMP packet, an empty segment, a segment too
 *                          short for the identifier. A later APP1 segment
 *                          holding EXIF data is not looked for.
 *   VX_ERR_NOT_RECOGNISED_EXIF  a type other than IFT_JPEG and IFT_MRW;
 *   VX_ERR_SEEK            the handle's position could not be told or
 *                          restored, or the identifier's offset lies beyond
 *                          2^31 - 1;
 *   VX_ERR_READ, VX_ERR_END_OF_DATA  from reading the identifier
 *                          (read_at_offset, with its message for a read
 *                          error).
 * Prints nothing else. */
VX_NODISCARD int vx_exif_check(MFILE *handle, uint16_t type, const block_locations *places);

/* ---- The entries of an EXIF block ---------------------------------------- */

/* The image file directories an entry can come from. */
enum vx_ifd { VX_IFD_0 = 0, VX_IFD_1 = 1, VX_IFD_EXIF = 2, VX_IFD_GPS = 3, VX_IFD_INTEROP = 4 };

/* TIFF field types as stored (TIFF 6.0, and EXIF 3.0's UTF-8). */
enum vx_exif_type {
    VX_TYPE_BYTE = 1,
    VX_TYPE_ASCII = 2,
    VX_TYPE_SHORT = 3,
    VX_TYPE_LONG = 4,
    VX_TYPE_RATIONAL = 5,
    VX_TYPE_SBYTE = 6,
    VX_TYPE_UNDEFINED = 7,
    VX_TYPE_SSHORT = 8,
    VX_TYPE_SLONG = 9,
    VX_TYPE_SRATIONAL = 10,
    VX_TYPE_FLOAT = 11,
    VX_TYPE_DOUBLE = 12,
    VX_TYPE_IFD = 13,
    VX_TYPE_UTF8 = 129
};

/* The entries read from one EXIF block; opaque. */
typedef struct vx_exif vx_exif;

/* One entry. */
typedef struct vx_exif_entry {
    unsigned ifd;               /* enum vx_ifd */
    uint16_t tag, type;         /* TIFF field type as stored, 1..13, EXIF 3.0's 129 */
    uint32_t count;             /* as stored */
    const unsigned char *value; /* the value's bytes as stored (the block's byte order),
                                   valid until vx_exif_free */
    uint32_t size;              /* count x the type's size; 0 where the type is unknown */
} vx_exif_entry;

/* A RATIONAL or SRATIONAL value, as stored: the denominator may be 0. */
typedef struct vx_rational {
    int64_t numerator;
    int64_t denominator;
} vx_rational;

VX_NODISCARD int vx_exif_read(const char *path, vx_exif **exif);
VX_NODISCARD int vx_exif_parse(const void *block, size_t length, vx_exif **exif);
void vx_exif_free(vx_exif *exif);
size_t vx_exif_count(const vx_exif *exif);
const vx_exif_entry *vx_exif_entry_at(const vx_exif *exif, size_t index);
const vx_exif_entry *vx_exif_find(const vx_exif *exif, unsigned ifd, uint16_t tag);
int vx_exif_big_endian(const vx_exif *exif);
uint32_t vx_exif_type_size(uint16_t type);

/* ---- Typed values ---------------------------------------------------------- */

VX_NODISCARD int vx_exif_text(const vx_exif_entry *entry, char *out, size_t size);
VX_NODISCARD int vx_exif_uint(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                              uint32_t *value);
VX_NODISCARD int vx_exif_int(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                             int32_t *value);
VX_NODISCARD int vx_exif_rational(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                  vx_rational *value);
VX_NODISCARD int vx_exif_double(const vx_exif *exif, const vx_exif_entry *entry, uint32_t index,
                                double *value);
VX_NODISCARD int vx_exif_user_comment(const vx_exif *exif, char *out, size_t size);
VX_NODISCARD int vx_exif_thumbnail(const vx_exif *exif, const unsigned char **data,
                                   uint32_t *length);

/* ---- Tag names ------------------------------------------------------------- */

const char *vx_exif_tag_name(unsigned ifd, uint16_t tag);
VX_NODISCARD int vx_exif_tag_from_name(const char *name, unsigned *ifd, uint16_t *tag);

/* ---- The picture's dates --------------------------------------------------- */

/* Which of the picture's dates. */
enum vx_exif_date_kind {
    VX_DATE_ORIGINAL = 0,  /* DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal */
    VX_DATE_DIGITIZED = 1, /* DateTimeDigitized, SubSecTimeDigitized, OffsetTimeDigitized */
    VX_DATE_MODIFIED = 2   /* DateTime, SubSecTime, OffsetTime */
};

VX_NODISCARD int vx_exif_date(const vx_exif *exif, unsigned kind, exif_date_time *date,
                              char *subsec, size_t subsec_size);

#ifdef __cplusplus
}
#endif

#endif
