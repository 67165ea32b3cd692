/* Small checks and conversions of typed text. Character classes are those of the "C"
 * locale whatever locale is in force: only ASCII digits and letters count, and no byte
 * above 127 is a digit, a letter or printable. */
#ifndef VANTIX_TEXT_UTILS_H
#define VANTIX_TEXT_UTILS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads a number from text: octal when the text starts with '0' (as "%o"), else
 * decimal with optional leading white space and sign (as "%d"); reading stops at the
 * first character that does not fit. Stores the number modulo 256 in *byte and
 * returns 0, or returns 1 with *byte unchanged when no number could be read.
 * Numbers of any length are taken exactly modulo 256 (no overflow). */
int parse_byte_value(const char *text, unsigned char *byte);

/* 1 when every character of text is '0'-'9' (the empty text included), else 0. */
int is_all_digits(const char *text);

/* 0-15 for '0'-'9', 'A'-'F' and 'a'-'f'; -1 for any other value. */
int hex_digit_value(int character);

/* Replaces in place every character of text that occurs in set by replacement. */
void replace_chars(char *text, const char *set, char replacement);

/* 1 when n is 0 or each of the first n characters of text is printable (space
 * through '~'), else 0. Stops at the terminator, which is not printable. */
int is_printable_n(const char *text, uint32_t n);

/* Position (from 0) of the first occurrence of part in text, ASCII letters compared
 * without regard to case; 0 for an empty part; -1 when part does not occur. */
int32_t find_substring_nocase(const char *text, const char *part);

#ifdef __cplusplus
}
#endif

#endif
