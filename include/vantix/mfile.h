/* MFILE: one handle over a stdio stream or a caller's memory buffer, and a
 * descriptor layer over a table of five handles. */
#ifndef VANTIX_MFILE_H
#define VANTIX_MFILE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MFILE {
    FILE *fp;                /* the stream; NULL for a memory file */
    int32_t capacity;        /* memory file: size of the buffer */
    unsigned char *data_end; /* memory file: one past the last valid byte */
    unsigned char *base;     /* memory file: first byte of the buffer */
    unsigned char *pos;      /* memory file: current position */
    unsigned char *limit;    /* memory file: base + capacity */
    int32_t error;           /* memory file: 0, or EINVAL (22) after a refused seek */
} MFILE;

/* Handle layer. Every message goes to stderr and is suppressed by
 * global_options.quiet; results are the same either way. Handles are taken
 * from exif_malloc under the tag "FH"; when that fails, the opens print
 * "Error: Can't allocate MFILE handle" and return NULL.
 *
 * Memory files and the system error number: a memory file has no system
 * error of its own, so its operations set errno to a value whose text is
 * true for what happened: EINVAL for a refused seek or an invalid whence,
 * ENOSPC for a write cut short at the end of the buffer, EINVAL for a write
 * of zero-sized elements. Reads leave errno alone, as stdio does at the end
 * of a stream. */

/* Opens a memory file over a caller's buffer holding length bytes of data
 * with room for capacity bytes; the buffer stays the caller's. Requires
 * buffer != NULL, capacity >= 1 and 0 <= length <= capacity; otherwise prints
 * "Internal Error: Invalid params passed to mfopen_memfile(0%x,%d, %d)" with
 * the low 32 bits of the buffer address, and returns NULL. */
VX_NODISCARD MFILE *mfopen_memfile(void *buffer, int32_t capacity, int32_t length);
/* Opens a named file with a stdio mode. NULL without a message when the
 * stream can't be opened; errno is that of the failed open. */
VX_NODISCARD MFILE *mfopen(const char *path, const char *mode);
/* A handle over standard input. */
VX_NODISCARD MFILE *mfopen_stdin(void);
/* Closes the stream (not standard input, not a memory buffer) and releases
 * the handle. Returns the stream close's result, 0 for the others. */
int mfclose(MFILE *handle);
/* As fread/fwrite. On a memory file a read copies at most up to the end of
 * the data (a trailing partial element included, counting whole elements
 * only) and nothing while the position lies beyond the data, returning 0; a
 * write stores whole elements only, never past the end of the buffer, and
 * extends the data. Both clear the memory file's error indicator. */
size_t mfread(void *buffer, size_t size, size_t count, MFILE *handle);
size_t mfwrite(const void *buffer, size_t size, size_t count, MFILE *handle);
/* The current offset; -1 on failure (a stream position beyond 2^31 - 1
 * can't be told in 32 bits: -1 with errno EOVERFLOW). */
int32_t mftell(MFILE *handle);
/* As fseek; 0 on success. On a memory file: a target from the start must lie
 * before the end of the buffer, one from the current position or the end of
 * the data may reach the end of the buffer itself. A refused seek prints
 * "Internal Error: Attempt to seek past end of memfile (SEEK_xxx %ld)" with
 * the requested offset, or, for a target before the buffer's start,
 * "Internal Error: Attempt to seek before start of memfile (SEEK_xxx %ld)";
 * an invalid whence prints "Internal Error: Invalid whence past to
 * mfseek(whence=%d)". A refused seek leaves the position, sets the error
 * indicator to EINVAL (22) until the next read or write, and returns 1. */
int mfseek(MFILE *handle, int32_t offset, int whence);
/* The error indicator: the stream's, or a memory file's 0 or EINVAL (22). */
int mferror(MFILE *handle);

/* Descriptor layer: descriptors 0..4 index one process-wide table; every
 * open takes the lowest free slot and fails silently with -1 when none is
 * free. The operations on a descriptor print "<name> called with invalid fd
 * (%d)" for one outside 0..4 or naming an empty slot, and return -1. */

/* The lowest free descriptor, or -1. */
int mfindfd(void);
/* As mfopen_memfile; on failure also prints "Error: can't open file in
 * mopen_memfile". */
VX_NODISCARD int mopen_memfile(void *buffer, int32_t capacity, int32_t length);
/* Opens a named file: flags 0 is "rb"; flags without O_WRONLY or O_RDWR
 * print "Unsupported mode flags detected in mopen, 0x%x" and fail; with
 * O_CREAT or O_TRUNC "wb+", otherwise "rb+". A failed open prints
 * "Error: can't open file in mopen (mfopen failed)". */
VX_NODISCARD int mopen(const char *path, int flags);
/* mopen with O_CREAT | O_TRUNC added. */
VX_NODISCARD int mcreat(const char *path, int flags);
/* mfread / mfwrite of count one-byte elements. */
int mread(int fd, void *buffer, uint32_t count);
int mwrite(int fd, const void *buffer, uint32_t count);
/* mftell. */
int32_t mtell(int fd);
/* mfseek, then the new offset; -1 when the seek fails. */
int32_t mseek(int fd, int32_t offset, int whence);
/* Closes as mfclose, ignoring its result, and frees the slot. */
void mclose(int fd);

#ifdef __cplusplus
}
#endif

#endif
