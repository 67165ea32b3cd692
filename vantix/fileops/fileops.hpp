// The library's own functions behind <vantix/fileops.h>, which documents the contract of each.
#pragma once

#include <vantix/fileops.h>

namespace vx {

// Declares the operations that library code calls directly, without going through the C entries.
// Failures come back as return values, so [[nodiscard]] asks the compiler to warn when one is
// dropped; close_file returns nothing and goes without it.
[[nodiscard]] int file_seek(MFILE *handle, int32_t offset);
[[nodiscard]] int read_at_offset(MFILE *handle, uint32_t count, int32_t offset, void *buffer,
                                 uint32_t *bytes_read);
[[nodiscard]] int write_at_offset(MFILE *handle, const char *name, const void *buffer,
                                  uint32_t length, int32_t offset);
[[nodiscard]] int read_u16(MFILE *handle, uint16_t *value, uint8_t byte_order_mm);
[[nodiscard]] int write_u16(MFILE *handle, uint16_t value, uint8_t byte_order_mm);
[[nodiscard]] int read_u32(MFILE *handle, uint32_t *value, uint8_t byte_order_mm);
[[nodiscard]] int write_u32(MFILE *handle, uint32_t value, uint8_t byte_order_mm);
[[nodiscard]] int read_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm,
                              uint16_t *value);
// Byte order comes before the value here but after it in write_u16. Both are integers, so swapped
// arguments still compile.
[[nodiscard]] int write_u16_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm,
                               uint16_t value);
[[nodiscard]] int read_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm,
                              uint32_t *value);
[[nodiscard]] int write_u32_at(MFILE *handle, int32_t offset, uint8_t byte_order_mm,
                               uint32_t value);
[[nodiscard]] int copy_file_data(MFILE *source, MFILE *destination, uint32_t count);
// Returns a position rather than a status code; a negative result means failure.
[[nodiscard]] int32_t get_file_offset(MFILE *handle);
void close_file(MFILE *handle);

} // namespace vx
