// The library's own functions behind <vantix/charset.h>, which documents the contract of each.
#pragma once

#include <vantix/charset.h>

namespace vx {

int cs_register(const char *name, int32_t *index);
int cs_name_is_valid(const char *name);
const char *cs_name(int32_t index);
const char *locale_codeset();
void str_to_upper(char *text);
void str_to_lower(char *text);
uint32_t cs_utf16le_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_cmd_to_utf16le(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_iptc_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_cmd_to_iptc(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_exif_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_cmd_to_exif(const char *in, uint32_t in_len, char *out, uint32_t out_size);
uint32_t cs_cmd_to_files(const char *in, uint32_t in_len, char *out, uint32_t out_size);
// The character set named `from_name` (an iconv name the data itself gave,
// such as "UTF-8", "UTF-16BE" or "ISO-2022-JP") -> cs_cmd, terminating, with
// the contract of the members above and the plain conversion warning; copied
// unconverted when cs_cmd is CS_NONE.
uint32_t cs_named_to_cmd(const char *from_name, const char *in, uint32_t in_len, char *out,
                         uint32_t out_size);

} // namespace vx
