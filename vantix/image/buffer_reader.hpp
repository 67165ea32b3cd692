// The library's own functions behind <vantix/buffer_reader.h>, which documents the contract of
// each.
#pragma once

#include <vantix/buffer_reader.h>

namespace vx {

int buf_init(buffer_reader *reader, MFILE *file, const unsigned char *data, uint32_t length,
             uint32_t base_offset);
uint32_t buf_offset(const buffer_reader *reader);
void buf_skip(buffer_reader *reader, uint32_t n);
uint32_t buf_get32(buffer_reader *reader);
uint16_t buf_get16(buffer_reader *reader);
uint16_t buf_get16_mm(buffer_reader *reader);

} // namespace vx
