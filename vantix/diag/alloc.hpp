// The library's own functions behind <vantix/alloc.h>, which documents the contract of each.
#pragma once

#include <vantix/alloc.h>

namespace vx {

[[nodiscard]] void *exif_malloc(uint32_t size, const char *tag, int32_t line);
void exif_mfree(void *payload, const char *tag);
uint32_t exif_alloc_count();

} // namespace vx
