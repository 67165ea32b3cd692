/* Whether the block the walk located is an EXIF block. */
#ifndef VANTIX_VX_EXIF_H
#define VANTIX_VX_EXIF_H

#include <stdint.h>

#include "common.h"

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

#ifdef __cplusplus
}
#endif

#endif
