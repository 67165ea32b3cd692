/* Tagged heap allocation. */
#ifndef VANTIX_ALLOC_H
#define VANTIX_ALLOC_H

#include <stdint.h>

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates size bytes behind a 16-byte header: 'E','X', the first two
 * characters of tag, size + 16 (u32), line (i32) and a sequence number (u32),
 * in the machine's byte order. The payload is not cleared. Returns the
 * payload, or NULL after a message on stderr (unless quiet):
 *   size 0:          "Attempt to allocate zero bytes: Type=%s, Line=%d, Size=%d"
 *   heap exhausted,
 *   or size + 16 beyond 32 bits (never wrapped into a small block):
 *                    "Can't allocate memory: Type=%s, Line=%d, Size=%d"
 * A failed call leaves the block count and the sequence number unchanged. */
VX_NODISCARD void *exif_malloc(uint32_t size, const char *tag, int32_t line);

/* Releases a block from exif_malloc that carries the given tag. When the
 * header is not 'E','X' followed by the tag's first two characters, prints
 * "Interal Error: exif_mfree buffer type incorrect (...)" (unless quiet),
 * keeps the block and ends the process with status 255, quiet or not.
 * A NULL payload is ignored: nothing is released and nothing is printed. */
void exif_mfree(void *payload, const char *tag);

/* Number of blocks currently allocated and not yet released. */
uint32_t exif_alloc_count(void);

#ifdef __cplusplus
}
#endif

#endif
