/* Bounded reader over an in-memory copy of file bytes. */
#ifndef VANTIX_BUFFER_READER_H
#define VANTIX_BUFFER_READER_H

#include <stdint.h>

#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct buffer_reader {
    uint32_t error_count;
    MFILE *file;
    uint16_t file_type;
    uint32_t base_offset, length;
    const unsigned char *cur, *start, *last;
    uint8_t byte_order_mm;
    const unsigned char *origin;
} buffer_reader;

int buf_init(buffer_reader *reader, MFILE *file, const unsigned char *data, uint32_t length,
             uint32_t base_offset);
uint32_t buf_offset(const buffer_reader *reader);
void buf_skip(buffer_reader *reader, uint32_t n);
uint32_t buf_get32(buffer_reader *reader);
uint16_t buf_get16(buffer_reader *reader);
uint16_t buf_get16_mm(buffer_reader *reader);

#ifdef __cplusplus
}
#endif

#endif
