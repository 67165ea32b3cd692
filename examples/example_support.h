/* Small helpers shared by the example programs: reporting a library error,
 * opening an image and checking its EXIF block, and an output file that
 * replaces its destination only when the whole run succeeded, so that a
 * failure never loses a file. */
#ifndef VANTIX_EXAMPLE_SUPPORT_H
#define VANTIX_EXAMPLE_SUPPORT_H

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vantix/vantix.h>

/* Prints "<program>: <what>: <library error text>" on stderr; returns 1. */
static inline int report_failure(const char *program, const char *what, int code) {
    fprintf(stderr, "%s: %s: %s\n", program, what, exif_strerror(code));
    return 1;
}

/* As report_failure; a first APP1 segment that is not EXIF gets a word on
 * why, since the file may well hold EXIF data further on. */
static inline int report_exif_refusal(const char *program, const char *what, int code) {
    if (code != VX_ERR_NO_EXIF_HEADER) return report_failure(program, what, code);
    fprintf(stderr, "%s: %s: %s (its first APP1 segment is not an EXIF block)\n", program, what,
            exif_strerror(code));
    return 1;
}

/* ---- source images -------------------------------------------------------- */

/* Opens an image file for reading. Unlike open_image_file, which hands the
 * handle to the caller with result 10, the handle is closed on every failure
 * and *handle is then NULL. */
static inline int open_image(const char *path, uint16_t *type, MFILE **handle) {
    *handle = NULL;
    int code = open_image_file(path, "rb", type, handle);
    if (code == VX_ERR_SEEK) {
        close_file(*handle);
        *handle = NULL;
    }
    return code;
}

/* Opens an image and locates its metadata blocks. An image without any
 * block gives VX_ERR_NO_EXIF; the handle is closed on every failure. */
static inline int open_and_locate(const char *path, uint16_t *type, MFILE **handle,
                                  block_locations *places) {
    int code = open_image(path, type, handle);
    if (code != VX_OK) return code;
    code = locate_image_blocks(*handle, *type, places);
    if (code != VX_OK) {
        close_file(*handle);
        *handle = NULL;
    }
    return code;
}

/* "Exif" and two zero bytes open the payload of an EXIF APP1 segment, after
 * its 2-byte length field. */
#define EXIF_IDENTIFIER "Exif\0\0"
enum { EXIF_IDENTIFIER_LENGTH = 6, APP1_LENGTH_FIELD = 2, APP1_HEADER = 2 + 6 };

/* For a JPEG image whose walk found an APP1 segment: VX_OK when its payload
 * starts with the EXIF identifier, VX_ERR_NO_EXIF_HEADER when it does not
 * (an XMP packet, an empty segment, any other kind), or the read's code.
 * The walk reports the first APP1 only; a later one is never looked at. */
static inline int check_app1_identifier(MFILE *image, const block_locations *places) {
    if (places->exif_length < APP1_HEADER) return VX_ERR_NO_EXIF_HEADER;
    if (places->exif_offset > (uint32_t)INT32_MAX - APP1_LENGTH_FIELD) return VX_ERR_SEEK;
    unsigned char head[EXIF_IDENTIFIER_LENGTH];
    uint32_t bytes_read = 0;
    const int code = read_at_offset(
        image, sizeof head, (int32_t)(places->exif_offset + APP1_LENGTH_FIELD), head, &bytes_read);
    if (code != VX_OK) return code;
    return memcmp(head, EXIF_IDENTIFIER, sizeof head) == 0 ? VX_OK : VX_ERR_NO_EXIF_HEADER;
}

/* VX_OK when the EXIF block the walk reported holds data worth copying: for
 * JPEG the first APP1 segment carries the identifier and more after it, for
 * MRW the TTW block (the TIFF data itself) is not empty. Otherwise
 * VX_ERR_NO_EXIF, VX_ERR_NO_EXIF_HEADER or a read's code. Reading moves a
 * JPEG source's position, which exif_copy sets again; an MRW source is not
 * touched, as exif_copy copies from where the walk left it. */
static inline int check_exif_block(MFILE *source, uint16_t type, const block_locations *places) {
    if (places->exif_offset == 0) return VX_ERR_NO_EXIF;
    if (type != IFT_JPEG) return places->exif_length > 0 ? VX_OK : VX_ERR_NO_EXIF;
    const int code = check_app1_identifier(source, places);
    if (code != VX_OK) return code;
    return places->exif_length > APP1_HEADER ? VX_OK : VX_ERR_NO_EXIF;
}

/* ---- the output file ------------------------------------------------------- */

/* Where a program writes. A destination that is a regular file, or does not
 * exist, is written to a temporary file in the same directory that replaces
 * it at the end of a successful run; anything else that exists (a device, a
 * FIFO) is written in place and never removed; a directory is refused. */
typedef struct example_output {
    MFILE *handle;
    const char *path;          /* the destination as given, for messages */
    char final_path[PATH_MAX]; /* the file the temporary one replaces */
    char temp_path[PATH_MAX];  /* empty when writing in place */
} example_output;

/* Prints, as the library does unless quiet, why path can't be written. */
static inline int output_refused(const char *path, int error) {
    if (!global_options.quiet)
        fprintf(stderr, "Error: Can't open file %s: %s\n", path, strerror(error));
    return VX_ERR_OPEN;
}

static inline int output_write_failed(const char *path, int error) {
    if (!global_options.quiet)
        fprintf(stderr, "Error: Can't write to file %s: %s\n", path, strerror(error));
    return VX_ERR_WRITE;
}

/* The permissions a plain create would give a new file. */
static inline mode_t plain_create_mode(void) {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/* Creates the temporary file next to output->final_path, exclusively, with
 * the existing file's owner and permissions (existing not NULL) or those of
 * a plain create, and opens it with create_output_file. */
static inline int open_temporary(example_output *output, const struct stat *existing,
                                 uint16_t type) {
    const char *slash = strrchr(output->final_path, '/');
    const int directory_length = slash ? (int)(slash - output->final_path) + 1 : 0;
    const int needed = snprintf(output->temp_path, sizeof output->temp_path, "%.*s.vantix-XXXXXX",
                                directory_length, output->final_path);
    if (needed < 0 || (size_t)needed >= sizeof output->temp_path) {
        output->temp_path[0] = '\0';
        return output_refused(output->path, ENAMETOOLONG);
    }
    const int fd = mkstemp(output->temp_path);
    if (fd < 0) {
        const int error = errno;
        output->temp_path[0] = '\0';
        return output_refused(output->path, error);
    }
    /* A replaced file keeps its owner where the system lets us; its
     * permissions (set after the owner, which may clear set-id bits) always. */
    if (existing && (existing->st_uid != geteuid() || existing->st_gid != getegid()) &&
        fchown(fd, existing->st_uid, existing->st_gid) != 0) {
        /* not allowed: the new file is ours */
    }
    const mode_t mode = existing ? existing->st_mode & 07777 : plain_create_mode();
    struct stat made;
    int code = VX_OK;
    if (fchmod(fd, mode) != 0 || fstat(fd, &made) != 0) code = output_refused(output->path, errno);
    if (code == VX_OK) code = create_output_file(output->temp_path, type, &output->handle);
    /* The name must still be the file made above. */
    struct stat opened;
    if (code == VX_OK && (fstat(fileno(output->handle->fp), &opened) != 0 ||
                          opened.st_dev != made.st_dev || opened.st_ino != made.st_ino))
        code = output_refused(output->path, EEXIST);
    close(fd);
    return code;
}

/* Opens the output for destination `path` and, for IFT_JPEG, writes the
 * start-of-image marker. Returns 0, or an error code after a message; call
 * finish_output in either case. A destination that exists must be writable,
 * as a plain open would require. */
static inline int open_output(example_output *output, const char *path, uint16_t type) {
    output->handle = NULL;
    output->path = path;
    output->final_path[0] = '\0';
    output->temp_path[0] = '\0';
    struct stat status;
    if (stat(path, &status) != 0) {
        if (errno != ENOENT) return output_refused(path, errno);
        if (strlen(path) >= sizeof output->final_path) return output_refused(path, ENAMETOOLONG);
        strcpy(output->final_path, path);
        return open_temporary(output, NULL, type);
    }
    if (S_ISDIR(status.st_mode)) return output_refused(path, EISDIR);
    if (!S_ISREG(status.st_mode)) return create_output_file(path, type, &output->handle);

    const int probe = open(path, O_WRONLY | O_NOCTTY);
    if (probe < 0) return output_refused(path, errno);
    close(probe);
    /* Through a symbolic link, the file it names is the one replaced. */
    if (realpath(path, output->final_path) == NULL) return output_refused(path, errno);
    return open_temporary(output, &status, type);
}

/* Ends the output of a run whose result is `code`. After success the data is
 * flushed to the disk and the temporary file renamed over the destination;
 * after a failure it is removed and the destination is left as it was. A
 * destination written in place is only closed. Returns the final code. */
static inline int finish_output(example_output *output, int code) {
    if (output->handle != NULL) {
        FILE *stream = output->handle->fp;
        const int in_place = output->temp_path[0] == '\0';
        if (code == VX_OK && fflush(stream) != 0) code = output_write_failed(output->path, errno);
        if (code == VX_OK && !in_place && fsync(fileno(stream)) != 0)
            code = output_write_failed(output->path, errno);
        if (mfclose(output->handle) != 0 && code == VX_OK)
            code = output_write_failed(output->path, errno);
        output->handle = NULL;
    }
    if (output->temp_path[0] == '\0') return code;
    if (code == VX_OK && rename(output->temp_path, output->final_path) != 0) {
        if (!global_options.quiet)
            fprintf(stderr, "Error: Can't replace %s: %s\n", output->path, strerror(errno));
        code = VX_ERR_RENAME;
    }
    if (code != VX_OK) unlink(output->temp_path);
    output->temp_path[0] = '\0';
    return code;
}

#endif
