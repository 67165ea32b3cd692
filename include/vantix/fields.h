/* Separated field lists: a tokenizer for name=value lists and for plain separated
 * lists, and readers that hand out whole name=value pairs or field names.
 *
 * Syntax: fields are separated by commas; a field is a name, '=' and a value; names
 * end at a comma, '=', a blank (space or tab) or a newline; a value may be enclosed in
 * the quote character, inside which commas and blanks are ordinary and a backslash
 * before the quote character stands for the quote character itself. Blanks before
 * and after an unquoted value are dropped. Malformed input is reported with a warning
 * on stderr and reading goes on.
 *
 * The texts read are the caller's, writable and NUL-terminated: an escaped quote is
 * removed from the text in place, which keeps its length and gains a trailing space.
 * The tokenizer state and the result buffers are process-wide; one list is read at a
 * time. */
#ifndef VANTIX_FIELDS_H
#define VANTIX_FIELDS_H

#ifdef __cplusplus
extern "C" {
#endif

/* States of list_state. */
enum {
    LS_START = 1,        /* before a field name or item */
    LS_NAME = 2,         /* inside a field name */
    LS_AFTER_COMMA = 3,  /* after a comma, or after a name that ended in a blank */
    LS_AFTER_EQUALS = 4, /* after '=': a value is expected */
    LS_VALUE = 5,        /* inside an unquoted value or item */
    LS_QUOTED = 6        /* inside a quoted value or item */
};

/* Token kinds returned by next_list_token. */
enum { LT_NAME = 1, LT_VALUE = 2, LT_END = 3 };

/* Longest field name and longest value or item, in characters; longer ones are cut.
 * A token buffer must hold FIELD_VALUE_MAX + 1 bytes. */
enum { FIELD_NAME_MAX = 50, FIELD_VALUE_MAX = 2000 };

/* The tokenizer's state, quote character and item separator (initially LS_START, '"'
 * and ';'). After any call of the readers the state is LS_START, LS_AFTER_COMMA,
 * LS_AFTER_EQUALS or LS_QUOTED. */
extern int list_state;
extern char list_quote, list_separator;

/* Results of next_field_value and next_field_name, overwritten by each call. The
 * caller may change them in place; copy what must outlive the next call. */
extern char field_name_buffer[FIELD_NAME_MAX + 1];
extern char field_value_buffer[FIELD_VALUE_MAX + 1];

/* Sets list_state to LS_START and the quote and separator characters. Call before the
 * first next_list_token of each list. */
void reset_list_tokenizer(char quote, char separator);

/* Reads the next token of a name=value list from *position up to end (which points at
 * the text's terminating NUL), advancing *position past every character consumed,
 * including the delimiter that ended the token. Returns LT_NAME or LT_VALUE with the
 * token in token (a buffer of FIELD_VALUE_MAX + 1 bytes; names cut to FIELD_NAME_MAX,
 * values to FIELD_VALUE_MAX characters; an empty quoted value comes back as " "), or
 * LT_END with token untouched. Warnings on stderr: misplaced quote, '=' and ',' unless
 * quiet; end of text after '=' or inside quotes unless no_warnings.
 * A list_state outside LS_START..LS_QUOTED is reported ("Error: Unreachable 'default'
 * statement reached.") and one character skipped; met at the end of the text it ends
 * the process with status 1. A token that the state says was already begun when the
 * call started (a list_state set by hand) is taken to begin at *position. */
int next_list_token(char **position, char *end, char *token);

/* Reads the next item of a list separated by separator, with items optionally
 * enclosed in quote; sets list_state, list_quote and list_separator first. Returns 1
 * with the item in item (FIELD_VALUE_MAX + 1 bytes; cut to FIELD_VALUE_MAX characters;
 * an empty quoted item is " "), or 0 when no items are left. Empty items between
 * separators are skipped. A separator that is a blank or a newline never separates.
 * Warnings: a stray quote character unless quiet; end of text inside quotes unless
 * no_warnings. *position advances as with next_list_token. */
int next_list_item(char **position, char *end, char *item, char quote, char separator);

/* Reads the next complete name=value pair of a comma-separated list, resetting the
 * tokenizer first. On a pair, *name receives field_name_buffer and *value
 * field_value_buffer; at the end of the list both receive NULL (and keep doing so on
 * further calls). Names without values and values without names are reported on
 * stderr (unless quiet) and skipped. */
void next_field_value(char **position, char *end, char **name, char **value, char quote);

/* Reads the next field name of a comma-separated list, resetting the tokenizer first.
 * Returns field_name_buffer with the name, or with the empty text at the end of the
 * list (a name is never empty). Because every call starts afresh, the value after a
 * name's '=' comes back as the next name: "a=b,c" gives "a", "b" and "c". Only a value
 * met at the start of a call ("=x,a") is reported (unless quiet) and skipped. */
char *next_field_name(char **position, char *end, char quote);

#ifdef __cplusplus
}
#endif

#endif
