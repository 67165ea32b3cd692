/* Whole requests a tool makes, each in one call. */
#ifndef VANTIX_VX_REQUESTS_H
#define VANTIX_VX_REQUESTS_H

#include "common.h"

#include "vx_output.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the EXIF block of the image file `source` (JPEG or MRW) into
 * `destination`, a JPEG file holding the start-of-image marker and the APP1
 * segment (exif_copy's), nothing more. In order: open_image_file,
 * locate_image_blocks, vx_exif_check, then vx_output_open (with `flags`,
 * any of vx_output_open's: VX_OUTPUT_BACKUP keeps the replaced file,
 * VX_OUTPUT_NO_SYNC skips the syncs, VX_OUTPUT_KEEP_SAME leaves an equal
 * file as it was), exif_copy and vx_output_finish;
 * both files are closed on every path. So an existing destination is
 * replaced only when the whole copy succeeded, and a source without EXIF
 * data is refused before the destination is touched. The destination may be
 * the source itself.
 * Returns VX_OK or the first failure, with the messages of the call that
 * failed:
 *   from the source: VX_ERR_OPEN, VX_ERR_NOT_IMAGE, VX_ERR_SEEK
 *     (open_image_file); VX_ERR_NOT_RECOGNISED_EXIF (an image other than
 *     JPEG and MRW), VX_ERR_NO_EXIF, VX_ERR_END_OF_DATA, VX_ERR_SEEK,
 *     VX_ERR_READ, VX_ERR_NO_MEMORY (locate_image_blocks); VX_ERR_NO_EXIF,
 *     VX_ERR_NO_EXIF_HEADER, VX_ERR_READ, VX_ERR_END_OF_DATA (vx_exif_check:
 *     a first APP1 segment that is not an EXIF block is refused);
 *   from the destination: VX_ERR_OPEN, VX_ERR_WRITE, VX_ERR_CREATE
 *     (vx_output_open); VX_ERR_RENAME, VX_ERR_WRITE, VX_ERR_CREATE
 *     (vx_output_finish);
 *   from the copy: VX_ERR_END_OF_DATA, VX_ERR_SEEK, VX_ERR_WRITE,
 *     VX_ERR_EXIF_TOO_LONG (exif_copy; the destination is then left as it
 *     was).
 * VX_ERR_OPEN comes from either file; its message names the one. Prints
 * nothing of its own. */
VX_NODISCARD int vx_copy_exif(const char *source, const char *destination, unsigned flags);

#ifdef __cplusplus
}
#endif

#endif
