/* Bounded reader over an in-memory copy of file bytes. */
#ifndef VANTIX_BUFFER_READER_H
#define VANTIX_BUFFER_READER_H

#include <stdint.h>

#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A cursor over `length` bytes that the caller owns and keeps alive while the
 * reader is in use. A read or skip that would pass the end prints a message on
 * stderr (unless quiet) and yields a sentinel; no byte outside the buffer is
 * ever read and no address outside it is ever formed.
 *
 * Representation: `start` and `origin` are the address of the first byte.
 * `cur` and `last` are NOT addresses: they hold the current position and the
 * last byte as signed byte offsets from `start`, stored in the pointer-sized
 * field (`last` is length - 1, so -1 for an empty buffer). A failed skip may
 * put the position far past the end, which no pointer may express. Callers
 * use buf_offset() for the position and never dereference `cur` or `last`.
 * (Positions need 64 bits, so the library requires 64-bit pointers.) */
typedef struct buffer_reader {
    uint32_t error_count; /* failed reads that count as errors */
    MFILE *file;          /* the file the bytes came from; carried for the caller */
    uint16_t file_type;   /* image_file_type, IFT_UNKNOWN after buf_init; the caller's */
    uint32_t base_offset; /* file offset of the first byte */
    uint32_t length;      /* bytes in the buffer */
    const unsigned char *cur, *start, *last;
    uint8_t byte_order_mm; /* nonzero: big-endian ("MM"); 0: little-endian ("II") */
    const unsigned char *origin;
} buffer_reader;

/* Starts a reader over `data`: error_count 0, file_type IFT_UNKNOWN,
 * position at the first byte. byte_order_mm is left for the caller to set.
 * Returns VX_OK. */
int buf_init(buffer_reader *reader, MFILE *file, const unsigned char *data, uint32_t length,
             uint32_t base_offset);

/* File offset of the current position: base_offset + position, modulo 2^32. */
uint32_t buf_offset(const buffer_reader *reader);

/* Advances by n. Succeeds when the new position is at most one past the last
 * byte (compared as a true sum). Otherwise prints "Error: Attempt to skip past
 * end of buffer(n,441), exiting" and puts the position at last + n;
 * error_count is unchanged. The parse goes on. */
void buf_skip(buffer_reader *reader, uint32_t n);

/* A 32-bit value in the reader's byte order. Past the end: message with 459,
 * result 0xDEADBEAF, position at the last byte, error_count + 1. */
uint32_t buf_get32(buffer_reader *reader);

/* A 16-bit value in the reader's byte order. Past the end: message with 522,
 * result 0xDEAD, position unchanged, error_count + 1. */
uint16_t buf_get16(buffer_reader *reader);

/* A 16-bit big-endian value whatever byte_order_mm says. Past the end:
 * message with 497, result 0xDEAD, position and error_count unchanged. */
uint16_t buf_get16_mm(buffer_reader *reader);

#ifdef __cplusplus
}
#endif

#endif
