/* Checked file operations on MFILE handles: failures become error codes. */
#ifndef VANTIX_FILEOPS_H
#define VANTIX_FILEOPS_H

#include <stdint.h>

#include "mfile.h"

#ifdef __cplusplus
extern "C" {
#endif

int file_seek(MFILE *handle, int32_t offset);
int read_at_offset(MFILE *handle, uint32_t count, int32_t offset, void *buffer,
                   uint32_t *bytes_read);
int write_at_offset(MFILE *handle, const char *name, const void *buffer, uint32_t length,
                    int32_t offset);
int read_u16(MFILE *handle, uint16_t *value, uint8_t byte_order_mm);
int write_u16(MFILE *handle, uint16_t value, uint8_t byte_order_mm);
int read_u32(MFILE *handle, uint32_t *value, uint8_t byte_order_mm);
int write_u32(MFILE *handle, uint32_t value, uint8_t byte_order_mm);
int read_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t *value);
int write_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint16_t value);
int read_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t *value);
int write_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm, uint32_t value);
int copy_file_data(MFILE *source, MFILE *destination, uint32_t count);
int create_output_file(const char *path, uint16_t file_type, MFILE **handle_out);
int32_t get_file_offset(MFILE *handle);
int seek_to_first_mark(MFILE *handle, uint16_t file_type);
void close_file(MFILE *handle);

#ifdef __cplusplus
}
#endif

#endif
