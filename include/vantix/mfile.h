/* MFILE: one handle over a stdio stream or a caller's memory buffer, and a
 * descriptor layer over a table of five handles. */
#ifndef VANTIX_MFILE_H
#define VANTIX_MFILE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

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
    int32_t error;           /* memory file: 0, or 22 after a refused seek */
} MFILE;

MFILE *mfopen_memfile(void *buffer, int32_t capacity, int32_t length);
MFILE *mfopen(const char *path, const char *mode);
MFILE *mfopen_stdin(void);
int mfclose(MFILE *handle);
size_t mfread(void *buffer, size_t size, size_t count, MFILE *handle);
size_t mfwrite(const void *buffer, size_t size, size_t count, MFILE *handle);
int32_t mftell(MFILE *handle);
int mfseek(MFILE *handle, int32_t offset, int whence);
int mferror(MFILE *handle);

int mfindfd(void);
int mopen_memfile(void *buffer, int32_t capacity, int32_t length);
int mopen(const char *path, int flags);
int mcreat(const char *path, int flags);
int mread(int fd, void *buffer, uint32_t count);
int mwrite(int fd, const void *buffer, uint32_t count);
int32_t mtell(int fd);
int32_t mseek(int fd, int32_t offset, int whence);
void mclose(int fd);

#ifdef __cplusplus
}
#endif

#endif
