/* The character-set name table and in-place case conversion. */
#ifndef VANTIX_CHARSET_H
#define VANTIX_CHARSET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Registers a character-set name in the next free entry of
 * global_options.cs_names and stores its index in *index.
 * "UNKNOWN" (exactly) stores CS_NONE and takes no entry, even in a full table.
 * "LOCALE" (exactly), when not itself a valid name, stores the locale's
 * codeset. A name longer than CS_NAME_MAX is stored cut to CS_NAME_MAX
 * characters. Returns 1 on success, 0 when the name is unusable or the
 * table is full ("Fatal Error: Charset name table is full." on stderr unless
 * quiet); *index is untouched on failure. */
int cs_register(const char *name, int32_t *index);

/* 1 when the platform can convert to the name (compared in upper case) or
 * the name is "UNKNOWN" in any case, else 0. Prints nothing.
 * A name longer than CS_NAME_MAX characters is judged by its first
 * CS_NAME_MAX characters, the same text cs_register would store. */
int cs_name_is_valid(const char *name);

/* The name stored at index, or "Invalid Value" for CS_NONE and any index not
 * below cs_count. */
const char *cs_name(int32_t index);

/* The codeset of the locale in force (nl_langinfo(CODESET)). */
const char *locale_codeset(void);

/* Convert a terminated text in place to upper or lower case through the
 * locale's case mapping. */
void str_to_upper(char *text);
void str_to_lower(char *text);

#ifdef __cplusplus
}
#endif

#endif
