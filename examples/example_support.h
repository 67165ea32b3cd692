/* What the example programs share: their usage line and how they report a
 * library error. */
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
