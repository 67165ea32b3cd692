/* Small helpers shared by the example programs: reporting a library error
 * and finishing an output file so that a failure leaves nothing behind. */
#ifndef VANTIX_EXAMPLE_SUPPORT_H
#define VANTIX_EXAMPLE_SUPPORT_H

#include <stdio.h>

#include <vantix/vantix.h>

/* Prints "<program>: <what>: <library error text>" on stderr; returns 1. */
static inline int report_failure(const char *program, const char *what, int code) {
    fprintf(stderr, "%s: %s: %s\n", program, what, exif_strerror(code));
    return 1;
}

/* Opens an image and locates its metadata blocks. An image without any
 * block gives VX_ERR_NO_EXIF; the handle is closed on failure. */
static inline int open_and_locate(const char *path, uint16_t *type, MFILE **handle,
                                  block_locations *places) {
    int code = open_image_file(path, "rb", type, handle);
    if (code != VX_OK) return code;
    code = locate_image_blocks(*handle, *type, places);
    if (code != VX_OK) {
        close_file(*handle);
        *handle = NULL;
    }
    return code;
}

/* Closes an output file (when it was opened) and turns a failed close into a
 * write error; removes the file when anything failed. Returns the final code. */
static inline int finish_output(const char *path, MFILE *output, int code) {
    if (output != NULL && mfclose(output) != 0 && code == VX_OK) code = VX_ERR_WRITE;
    if (code != VX_OK) remove(path);
    return code;
}

#endif
