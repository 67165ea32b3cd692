/* Image file types, their signatures and identification. */
#ifndef VANTIX_IMAGE_TYPES_H
#define VANTIX_IMAGE_TYPES_H

#include <stdint.h>

#include "common.h"

#include "buffer_reader.h"
#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* image_file_type codes. */
enum image_file_type {
    IFT_RAF = 0,     /* Fujifilm .RAF */
    IFT_MRW = 1,     /* Minolta .MRW */
    IFT_JPEG = 2,    /* JPEG */
    IFT_TIFF = 3,    /* TIFF */
    IFT_WAVE = 4,    /* WAVE audio stream */
    IFT_CRW = 5,     /* Canon .CRW */
    IFT_EPS = 6,     /* EPS, PostScript text form */
    IFT_EPS_DOS = 7, /* EPS, DOS form */
    IFT_UNKNOWN = 8  /* not recognised */
};

typedef struct image_type_info {
    const char *name;
    uint32_t type_value_1, type_value_2;
    uint8_t type_flag_1, type_flag_2, type_flag_3, type_flag_4;
} image_type_info;

typedef struct image_signature {
    const char *label;
    const unsigned char *signature;
    uint32_t id_len;
    uint16_t type;
    uint8_t byte_order_mm;
} image_signature;

/* Name and fixed attributes of each type, indexed by its code. type_flag_2 is
 * set for the types block location and exif_copy accept (MRW, JPEG),
 * type_flag_3 for JPEG only. */
extern const image_type_info image_type_table[9];

/* The nine signatures, tried in this order; no one is a prefix of another. */
extern const image_signature image_signature_table[9];

/* Indentation of trace output: level n is 3 * n spaces. */
extern const char *const indent_levels[8];

/* Matches the signature table at the reader's position. On a match, sets the
 * reader's byte_order_mm from the row, skips the signature, prints the trace
 * line on stdout when global_options.trace is set, and returns the type.
 * A signature longer than the bytes left does not match. Without a match,
 * returns IFT_UNKNOWN and leaves the reader alone. */
uint16_t identify_image_type(buffer_reader *reader);

/* Opens `path` with mfopen(path, mode) and identifies its first 50 bytes.
 * *type is IFT_UNKNOWN until a type is recognised.
 *   VX_OK             recognised: *type and *handle are set, the handle is
 *                     at offset 0 and the caller closes it with mfclose;
 *   VX_ERR_OPEN       the file can't be opened ("Error: Can't open file %s:
 *                     %s");
 *   VX_ERR_SEEK       recognised, but the seek back to 0 failed: *type and
 *                     *handle are set and the caller still owns the handle;
 *   VX_ERR_NOT_IMAGE  fewer than 50 bytes, a failed read, or no signature:
 *                     the file is closed. A FIFO gives it without being
 *                     opened (no seek can reach its offset 0, and opening it
 *                     would wait for a writer). */
VX_NODISCARD int open_image_file(const char *path, const char *mode, uint16_t *type,
                                 MFILE **handle);

#ifdef __cplusplus
}
#endif

#endif
