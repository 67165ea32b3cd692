/* Image file types, their signatures and identification. */
#ifndef VANTIX_IMAGE_TYPES_H
#define VANTIX_IMAGE_TYPES_H

#include <stdint.h>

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

extern const image_type_info image_type_table[9];
extern const image_signature image_signature_table[9];
extern const char *const indent_levels[8];

uint16_t identify_image_type(buffer_reader *reader);
int open_image_file(const char *path, const char *mode, uint16_t *type, MFILE **handle);

#ifdef __cplusplus
}
#endif

#endif
