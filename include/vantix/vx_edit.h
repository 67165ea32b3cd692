/* Editing a JPEG file's blocks: put, replace and remove EXIF, IPTC and other
 * blocks, each in one call, through an output that replaces the destination
 * only when the whole run succeeded. */
#ifndef VANTIX_VX_EDIT_H
#define VANTIX_VX_EDIT_H

#include <stddef.h>

#include "common.h"

#include "vx_output.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of blocks, for vx_remove_blocks. */
enum vx_block_kind {
    VX_BLOCK_EXIF = 1u,    /* APP1 segments holding "Exif" 0 0 */
    VX_BLOCK_IPTC = 2u,    /* APP13 segments holding "Photoshop 3.0" 0 */
    VX_BLOCK_XMP = 4u,     /* APP1 segments holding an XMP packet */
    VX_BLOCK_COMMENT = 8u, /* COM segments */
    VX_BLOCK_ICC = 16u     /* APP2 segments holding "ICC_PROFILE" 0 */
};

VX_NODISCARD int vx_put_exif(const char *image, const void *block, size_t length,
                             const char *destination, unsigned flags);
VX_NODISCARD int vx_transplant_exif(const char *exif_source, const char *image,
                                    const char *destination, unsigned flags);
VX_NODISCARD int vx_put_iptc(const char *image, const void *iim, size_t length,
                             const char *destination, unsigned flags);
VX_NODISCARD int vx_remove_blocks(const char *image, unsigned blocks, const char *destination,
                                  unsigned flags);

#ifdef __cplusplus
}
#endif

#endif
