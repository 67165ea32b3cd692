/* Run-time settings shared by every part of the library. */
#ifndef VANTIX_SETTINGS_H
#define VANTIX_SETTINGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Character-set table limits and the "no conversion" index. */
enum {
    CS_NONE = -1,      /* copy text unchanged, takes no table entry */
    CS_TABLE_SIZE = 6, /* entries in cs_names */
    CS_NAME_MAX = 100  /* characters in one entry, terminator not counted */
};

/* The one run-time settings record of the process. */
typedef struct global_options_t {
    uint8_t debug;       /* set by quorbin -d or an invocation name starting with 'd' */
    uint8_t trace;       /* image identification prints a trace line on stdout */
    uint8_t no_warnings; /* warnings are not printed */
    uint8_t quiet;       /* error messages are not printed */
    uint8_t tool_flag_1; /* cleared at start-up, free for the tools */
    uint8_t tool_flag_2; /* cleared at start-up, free for the tools */
    char quote_char;     /* default quote character of field lists: '"' */
    char separator_char; /* default item separator of field lists: ';' */
    const char *thumbnail_template;
    int32_t thumbnail_template_len;
    const char *audio_template;
    int32_t audio_template_len;
    const char *exif_template;
    int32_t exif_template_len;
    uint8_t unicode_comment; /* VANTIX_UNICODE_COMMENT starts with 'y' or 'Y' */
    int32_t cs_cmd_files;    /* character set of file names handed to the system */
    int32_t cs_cmd;          /* character set of the command line and console */
    int32_t cs_iptc;         /* character set of IPTC text */
    int32_t cs_exif;         /* character set of EXIF text */
    uint32_t cs_count;       /* entries of cs_names in use */
    char cs_names[CS_TABLE_SIZE][CS_NAME_MAX + 1];
} global_options_t;

/* The settings record; all zero until init_global_options runs. */
extern global_options_t global_options;

/* The library's revision identifier, "$Revision: 1.143 $". */
extern const char vantix_revision[];

/* Fills global_options from its defaults and the environment variables
 * VANTIX_UNICODE_COMMENT, VANTIX_CS_CMD, VANTIX_CS_EXIF and VANTIX_CS_IPTC.
 * An unusable character-set name is reported on stderr and replaced by the
 * default; start-up never fails. Call once, before anything else. */
void init_global_options(uint8_t debug);

/* Applies the character-set option: a comma-separated list of TYPE=name items with the
 * types CMD (sets cs_cmd_files and cs_cmd), EXIF (cs_exif) and IPTC (cs_iptc); names may
 * be enclosed in global_options.quote_char. Types and names are compared and registered
 * in upper case, so "unknown" and "locale" are the special names in any case. Only the
 * first successful item of each type takes effect; later ones draw a warning (unless
 * no_warnings). Unknown types and names that cs_register refuses are reported (unless
 * quiet) and leave their fields unchanged. The text must be writable: an escaped quote
 * is removed from it in place. Returns 0 when every item was applied or ignored as a
 * repeat (and for the empty list), 1 when at least one item was refused. */
int cs_parse_option(char *text);

#ifdef __cplusplus
}
#endif

#endif
