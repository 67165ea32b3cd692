/* Checked file operations on MFILE handles: failures become error codes. */
#ifndef VANTIX_FILEOPS_H
#define VANTIX_FILEOPS_H

#include <stdint.h>

#include "common.h"

#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every operation returns VX_OK (0) on success or an error code of errors.h:
 * VX_ERR_OPEN can't open, VX_ERR_END_OF_DATA short read, VX_ERR_SEEK failed
 * seek, VX_ERR_READ read error, VX_ERR_WRITE write error. Messages go to
 * stderr unless global_options.quiet is set; results are the same either
 * way. "%s" after a colon is the system text for errno (see mfile.h for the
 * errno a memory file sets). No operation restores a handle's position after
 * a failure. */

/* Seeks to offset from the start: VX_OK, or VX_ERR_SEEK without a message of
 * its own. */
VX_NODISCARD int file_seek(MFILE *handle, int32_t offset);
/* Reads count bytes at offset into buffer and stores the number read in
 * *bytes_read (not set when the seek fails). VX_ERR_SEEK when the seek fails;
 * VX_ERR_READ with "Error: Can't read file: %s" when nothing was read and the
 * handle reports an error; VX_ERR_END_OF_DATA when fewer than count bytes
 * arrived. A count of 0 returns VX_OK (after a seek that succeeds). */
VX_NODISCARD int read_at_offset(MFILE *handle, uint32_t count, int32_t offset, void *buffer,
                                uint32_t *bytes_read);
/* Writes length bytes at offset as one element. VX_ERR_SEEK with "Error: Seek
 * failed for file write %s: %s"; VX_ERR_WRITE with "Error: Write failed for %s
 * at offset %d: %s" when the element was not written (a length of 0
 * included). */
VX_NODISCARD int write_at_offset(MFILE *handle, const char *name, const void *buffer,
                                 uint32_t length, int32_t offset);
/* Integers at the current position, byte order by flag (nonzero: "MM",
 * most significant byte first). Reads return VX_ERR_END_OF_DATA without a
 * message on a short read, leaving *value unchanged; writes return
 * VX_ERR_WRITE after "Error: Data truncated in file write" (16-bit) or
 * "Error: Data truncated if file write" (32-bit). */
VX_NODISCARD int read_u16(MFILE *handle, uint16_t *value, uint8_t byte_order_mm);
VX_NODISCARD int write_u16(MFILE *handle, uint16_t value, uint8_t byte_order_mm);
VX_NODISCARD int read_u32(MFILE *handle, uint32_t *value, uint8_t byte_order_mm);
VX_NODISCARD int write_u32(MFILE *handle, uint32_t value, uint8_t byte_order_mm);
/* As above after a seek to offset from the start; every failure, a short
 * transfer included, returns VX_ERR_SEEK. */
VX_NODISCARD int read_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t *value);
VX_NODISCARD int write_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t value);
VX_NODISCARD int read_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t *value);
VX_NODISCARD int write_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t value);
/* Copies count bytes between the current positions, in passes of 256 KiB
 * through a buffer local to the call. A count of 0 copies to the end of the
 * source, 2147483647 bytes at most. VX_ERR_END_OF_DATA when the source ends
 * before count bytes (the short pass is not written); VX_ERR_WRITE with
 * "Error: Can't write to file: %s" when a write stores nothing and the
 * destination reports an error, or with "Error: Data truncated in file
 * write" for a short write. Copying to the end stops after the first pass
 * that reads less than 256 KiB; when that pass reads nothing, a destination
 * that reports an error (from an earlier write) still gives VX_ERR_WRITE. A
 * short pass of a copy to the end whose source reports an error is not the
 * end: VX_ERR_READ with "Error: Can't read file: %s", nothing of that pass
 * written. A stream destination is flushed before success is reported: bytes
 * the system refuses give VX_ERR_WRITE with "Error: Can't write to file: %s"
 * here rather than only an error at the close. */
VX_NODISCARD int copy_file_data(MFILE *source, MFILE *destination, uint32_t count);
/* Creates path with mode "wb+" and stores the handle; for IFT_JPEG writes
 * the start-of-image marker 0xFF 0xD8 and hands it to the system (VX_OK, or
 * VX_ERR_WRITE from write_u16 or with "Error: Can't write to file: %s" when
 * the system refuses it; the handle is stored either way). VX_ERR_OPEN with
 * "Error: Can't open file %s: %s" when it can't be created (nothing stored). */
VX_NODISCARD int create_output_file(const char *path, uint16_t file_type, MFILE **handle_out);
/* mftell; negative after "Can't determine current file offset: %s". */
VX_NODISCARD int32_t get_file_offset(MFILE *handle);
/* Seeks to offset 2, just past a JPEG start marker: VX_OK or VX_ERR_SEEK.
 * Any type but IFT_JPEG is an internal error: "Internal Error: Unexpected
 * file type %d in seek_to_first_mark" (unless quiet), then exit status 255. */
VX_NODISCARD int seek_to_first_mark(MFILE *handle, uint16_t file_type);
/* mfclose; prints "Error closing file: %s" when that fails. */
void close_file(MFILE *handle);

#ifdef __cplusplus
}
#endif

#endif
