/* File-name strings: extensions, inserted suffixes and numbers, directory
 * parts and separators. None of these touches the file system, prints
 * anything or fails. */
#ifndef VANTIX_FILE_NAMES_H
#define VANTIX_FILE_NAMES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Longest name the builders below produce; their output buffers hold
 * FILE_NAME_MAX + 1 = 100 bytes. */
enum { FILE_NAME_MAX = 99 };

/* The extension of a name starts at its last '.', wherever it lies (a dot in
 * a directory part counts too). A dot at the very first position starts the
 * extension for every operation except numbered_name, for which it is part
 * of the name.
 *
 * The three builders write a terminated name of at most 99 characters into
 * out (100 bytes): the base (the text before the extension's dot, or the
 * whole name when there is no extension), then the inserted part, then the
 * rest, each cut to what still fits, so the rest loses characters first,
 * then the inserted part. A base longer than 99 characters (a name outside
 * the 99-character contract) is itself cut to 99. out may be the same buffer
 * as name. */

/* name with "(n)" before its extension: "photo.jpg", 3 -> "photo(3).jpg";
 * n above 99 counts as 99. A name without extension gets "(n)" at its end;
 * when that would pass 99 characters it is cut like the other names (the
 * number's characters go first), rather than stopping the program. */
void numbered_name(const char *name, uint16_t n, char *out);

/* name with suffix before its extension: "photo.jpg", "_bak" ->
 * "photo_bak.jpg"; ".profile", "_x" -> "_x.profile"; without extension the
 * suffix goes at the end. */
void insert_name_suffix(const char *name, const char *suffix, char *out);

/* name with its extension replaced by extension (given without the dot), or
 * ".extension" added when there is none: "photo" -> "photo.exi";
 * ".profile", "jpg" -> ".jpg". */
void replace_extension(const char *name, const char *extension, char *out);

/* Copies the text after the last '.' (without it) into out, or the empty
 * text when there is no dot. Unbounded: out must be as large as name. */
void name_extension(const char *name, char *out);

/* Copies the text before the last '.' into out (empty for ".profile"), or
 * the whole name when there is no dot. Unbounded: out must be as large as
 * name. */
void strip_extension(const char *name, char *out);

/* Splits path at its last '/': dir_out receives the text before it ("/" when
 * that slash is the first character, empty when there is none) and
 * *rest_out points into path just past it (at the whole path when there is
 * no slash). Unbounded: dir_out must be as large as path. */
void split_dir(const char *path, char *dir_out, const char **rest_out);

/* Replaces in place every '/' of text, and every space too when also_spaces
 * is nonzero, with replacement. */
void replace_separators(char *text, char replacement, int also_spaces);

#ifdef __cplusplus
}
#endif

#endif
