/* The character-set name table, in-place case conversion and the
 * conversions between the character sets in force. */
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

/* Conversions between the command-line character set (global_options.cs_cmd)
 * and the other character sets in force. Each takes the input bytes and
 * their count (UTF-16LE counted in bytes, no terminator needed) and an output
 * buffer with its size in bytes; one iconv descriptor is opened and closed
 * per call and one conversion call is made over the whole input.
 *
 * None fails as a whole: trouble is a warning on stderr (unless no_warnings)
 * ending in the platform's error text, and the result always describes what
 * was produced. A descriptor that can't be opened prints "iconv_open error:
 * %s", then the conversion and close warnings with the bad-descriptor text,
 * and produces nothing. Input that is invalid, cut inside a character or
 * does not fit stops at that point, keeping the whole characters before it.
 *
 * Terminating members (into cs_cmd or cs_cmd_files) convert into at most
 * out_size - 1 bytes, always terminate the output and return the bytes
 * produced plus one. With out_size 0 they write nothing and return 0.
 * Non-terminating members (out of cs_cmd) fill at most out_size bytes, add
 * no terminator and return the bytes produced.
 *
 * When either side's index is CS_NONE the input is copied unconverted, cut
 * to the room above: the IPTC and EXIF members for their side, and every
 * member when cs_cmd or cs_cmd_files is CS_NONE. An index that is neither
 * CS_NONE nor below cs_count names no character set: the conversion fails
 * as an unknown name does, and no byte outside the table is read. */

/* "UTF-16LE" -> cs_cmd, terminating. */
uint32_t cs_utf16le_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_cmd -> "UTF-16LE", not terminating. */
uint32_t cs_cmd_to_utf16le(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_iptc -> cs_cmd, terminating. */
uint32_t cs_iptc_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_cmd -> cs_iptc, not terminating. */
uint32_t cs_cmd_to_iptc(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_exif -> cs_cmd, terminating. */
uint32_t cs_exif_to_cmd(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_cmd -> cs_exif, not terminating. */
uint32_t cs_cmd_to_exif(const char *in, uint32_t in_len, char *out, uint32_t out_size);
/* cs_cmd -> cs_cmd_files, terminating; its conversion warning is the EXIF one. */
uint32_t cs_cmd_to_files(const char *in, uint32_t in_len, char *out, uint32_t out_size);

#ifdef __cplusplus
}
#endif

#endif
