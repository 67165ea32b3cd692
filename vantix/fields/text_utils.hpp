// The library's own functions behind <vantix/text_utils.h>, which documents the contract of each.
#pragma once

#include <vantix/text_utils.h>

namespace vx {

int parse_byte_value(const char *text, unsigned char *byte);
int is_all_digits(const char *text);
int hex_digit_value(int character);
void replace_chars(char *text, const char *set, char replacement);
int is_printable_n(const char *text, uint32_t n);
int32_t find_substring_nocase(const char *text, const char *part);

} // namespace vx
