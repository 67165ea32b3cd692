/* Tagged heap allocation. */
#ifndef VANTIX_ALLOC_H
#define VANTIX_ALLOC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates size bytes behind a 16-byte header that records the two-character
 * tag, size + 16, the caller's line and a sequence number. Returns NULL, after
 * a message on stderr (unless quiet), for a size of 0, for a size whose total
 * does not fit in 32 bits, and when the heap is exhausted. */
void *exif_malloc(uint32_t size, const char *tag, int32_t line);

/* Releases a block from exif_malloc. When the block does not carry the
 * expected tag, prints an internal error (unless quiet) and ends the process
 * with status 255. */
void exif_mfree(void *payload, const char *tag);

/* Number of blocks currently allocated. */
uint32_t exif_alloc_count(void);

#ifdef __cplusplus
}
#endif

#endif
