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

/* How every call below reads and writes:
 * - `image` is a JPEG file. It is read whole up to its start of scan before
 *   anything is written: a file that is not an image gives VX_ERR_NOT_IMAGE,
 *   an image of another type VX_ERR_NOT_JPEG, a JPEG file whose segments do
 *   not lead whole to a scan VX_ERR_NOT_JPEG ("Error: File is not a valid
 *   JPEG file": a length value below 2, a byte other than FF where a marker
 *   must start) or VX_ERR_END_OF_DATA ("Error: The JPEG file ends before its
 *   image data": the file, or EOI, ends before SOS; a segment runs past the
 *   end), a failed read VX_ERR_READ; VX_ERR_OPEN when it can't be opened.
 *   These, and a refused block, come before the destination is touched:
 *   nothing is made, not even a temporary file.
 * - The new picture is written through vx_output_open / vx_output_finish
 *   with `flags` (VX_OUTPUT_BACKUP and the others, as vx_output_open takes
 *   them), so `destination` is replaced only when the whole picture was
 *   written, and may be `image` itself. Their codes and messages are the
 *   calls' own (VX_ERR_OPEN, VX_ERR_WRITE, VX_ERR_RENAME, VX_ERR_CREATE).
 * - Every byte the edit does not change is the input's, in its order: the
 *   other segments, fill bytes between segments, the scan data, EOI and
 *   whatever follows it. They are copied region by region with copy_region
 *   (the kernel's copy between regular files), never rebuilt.
 * - VX_ERR_INVALID_VALUE for a NULL name, or a NULL block with a length. */

/* Puts `block` into `image` as its EXIF APP1 segment and writes the result
 * to `destination`. `block` is the whole APP1 payload: "Exif" 0 0, then a
 * TIFF header ("II" 2A 00 or "MM" 00 2A) whose IFD0 offset is at least 8 and
 * leaves IFD0's 2-byte entry count inside the block; the entries are not
 * looked at. At most 65,533 bytes, what one segment holds: a longer block is
 * refused, never cut.
 * The block replaces the first APP1 segment that holds "Exif" 0 0 (as the
 * readers find it, after an XMP APP1 too); later EXIF segments, which no
 * reader looks at, are kept as they are. A picture without one gets the new
 * segment after the run of APP0 segments (JFIF, JFXX) that follows the start
 * marker, or right after the start marker.
 * Codes of the block, before anything is opened: VX_ERR_EXIF_TOO_LONG,
 * VX_ERR_NO_EXIF_HEADER (no identifier), VX_ERR_END_OF_DATA (the TIFF header
 * cut short), VX_ERR_UNKNOWN_BYTE_ORDER, VX_ERR_NO_TIFF_TAG (not 42),
 * VX_ERR_EXIF_OFFSET (IFD0's offset); no message. */
VX_NODISCARD int vx_put_exif(const char *image, const void *block, size_t length,
                             const char *destination, unsigned flags);

/* vx_put_exif with the EXIF block of the file `exif_source`: a JPEG file's
 * first APP1 payload holding "Exif" 0 0 (its segments after that one are not
 * looked at), or an MRW file's TTW block with "Exif" 0 0 put in front. The
 * block is checked as vx_put_exif checks it. Codes of the source, before the
 * image is opened: those of opening it (VX_ERR_OPEN, VX_ERR_NOT_IMAGE),
 * VX_ERR_NO_EXIF (no EXIF block), VX_ERR_EXIF_TOO_LONG (TTW data longer than
 * 65,527 bytes), VX_ERR_NOT_RECOGNISED_EXIF (another type of file), the JPEG
 * walk's codes for a source whose segments break before its EXIF segment. */
VX_NODISCARD int vx_transplant_exif(const char *exif_source, const char *image,
                                    const char *destination, unsigned flags);

/* Puts the IIM stream `iim` (the IPTC datasets: 1C, record, number, length,
 * value, ...; zero bytes may pad its end) into `image` as the data of image
 * resource 0x0404 of its "Photoshop 3.0" APP13 segment, and writes the
 * result to `destination`.
 * - The segment's first IPTC resource is replaced in its place (empty name,
 *   data padded to even), later IPTC resources are left out (a reader joins
 *   them all: the stream put must be all it reads); the other resources stay
 *   byte for byte, in their order. A segment without one gets it first.
 * - A picture without a Photoshop APP13 gets a new one holding the one
 *   resource, after the run of APP0 and APP1 segments that follows the start
 *   marker.
 * - `length` 0 removes the IPTC resources; a segment left with no resource
 *   is removed. When there is nothing to remove and `destination` is `image`
 *   itself, nothing is written (VX_OK, no backup); another destination gets
 *   the copy.
 * Codes: VX_ERR_IPTC_FORMAT for a stream that is not a run of datasets
 * (before anything is opened), or for a picture's Photoshop data that is not
 * a run of resources to its end ("Error: The picture's Photoshop data is not
 * a run of image resources ..."); VX_ERR_VALUE_TOO_LONG when the segment
 * would pass 65,535 bytes ("Error: The IPTC data (%zu bytes) does not fit in
 * one APP13 segment"; the stream is never split); VX_ERR_EDIT_UNSUPPORTED
 * for a picture whose Photoshop data spans several APP13 segments ("Error:
 * The picture's Photoshop data spans %zu APP13 segments: not rewritten"). */
VX_NODISCARD int vx_put_iptc(const char *image, const void *iim, size_t length,
                             const char *destination, unsigned flags);

/* Writes `image` to `destination` without any of its segments of the kinds
 * in `blocks` (an OR of vx_block_kind; every such segment, not only the
 * first). Fill bytes before a segment left out stay. When `destination` is
 * `image` itself (by name or link) and it holds none of them, nothing is
 * written and no backup made (VX_OK); another destination gets the copy.
 * `blocks` 0 names no kind. VX_ERR_INVALID_VALUE for bits outside
 * vx_block_kind ("Error: Unknown kinds of blocks to remove: 0x%x"). */
VX_NODISCARD int vx_remove_blocks(const char *image, unsigned blocks, const char *destination,
                                  unsigned flags);

#ifdef __cplusplus
}
#endif

#endif
