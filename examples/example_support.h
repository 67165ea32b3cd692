/* What the example programs share: their usage line, how they open an image
 * and how they report a library error. */
#ifndef VANTIX_EXAMPLE_SUPPORT_H
#define VANTIX_EXAMPLE_SUPPORT_H

#include <stdio.h>

#include <vantix/vantix.h>

/* Prints "usage: <usage>" on stderr; returns 2, the status of a wrong
 * command line. */
static inline int print_usage(const char *usage) {
    fprintf(stderr, "usage: %s\n", usage);
    return 2;
}

/* Opens and identifies the image at `path` for reading. On VX_OK `*handle`
 * is open; on any failure it is NULL (the handle open_image_file hands out
 * with VX_ERR_SEEK is closed here). */
static inline int open_image(const char *path, uint16_t *type, MFILE **handle) {
    int code = open_image_file(path, "rb", type, handle);
    if (code == VX_ERR_SEEK) close_file(*handle);
    if (code != VX_OK) *handle = NULL;
    return code;
}

/* What follows the text of a code: a word on why a first APP1 segment that
 * is not EXIF is refused, since the file may well hold EXIF data further on;
 * nothing for the other codes. */
static inline const char *refusal_note(int code) {
    return code == VX_ERR_NO_EXIF_HEADER ? " (its first APP1 segment is not an EXIF block)" : "";
}

/* Prints "<program>: <what>: <library error text>" on stderr; returns 1. */
static inline int report_failure(const char *program, const char *what, int code) {
    fprintf(stderr, "%s: %s: %s%s\n", program, what, exif_strerror(code), refusal_note(code));
    return 1;
}

#endif
