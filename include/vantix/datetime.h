/* Date/time parsing and the EXIF and IPTC date/time forms.
 *
 * A text is reduced to its shape (digit -> '9', letter -> 'X', any of ':' '.' '-' '/' '+'
 * -> '-', space -> ' '), the shape is looked up in date_time_layouts, and each field is copied
 * from the position the layout names. Ambiguous day orders are then settled, every field is
 * range-checked, two-digit years are expanded, and a missing time is filled in where a full
 * date and time was asked for. Letters and digits are ASCII only, whatever the locale. */
#ifndef VANTIX_DATETIME_H
#define VANTIX_DATETIME_H

#include <stdint.h>

#include <time.h>

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DT_NO_ZONE = 99999 /* zone absent */
};

/* What a caller needs from a date/time text. */
typedef enum date_time_requirement {
    DTR_DATE_TIME = 0, /* a date, with or without a time; a time alone: VX_ERR_TIME_FOR_DATE */
    DTR_DATE = 1,      /* a layout that has a date */
    DTR_TIME = 2       /* a layout that has a time */
} date_time_requirement;

/* Ambiguity kinds of a layout. */
enum { AMB_NONE = 0, AMB_DAY_ORDER = 2 };

/* A parsed date/time. Absent numbers are -1 (zone: DT_NO_ZONE); absent texts are empty,
 * except second_text "00" and zone_text "+0000". A record holds a date exactly when year2 is
 * not -1 and a time exactly when hour is not -1. */
typedef struct exif_date_time {
    int32_t year;
    char year_text[5];
    int32_t year2; /* two-digit year; the last two digits where four were typed */
    char year2_text[3];
    int32_t month;
    char month_text[3];
    int32_t day;
    char day_text[3];
    char month_name_text[4]; /* as typed */
    int32_t hour;
    char hour_text[3];
    int32_t minute;
    char minute_text[3];
    int32_t second;
    char second_text[3];
    int32_t zone; /* "+0530" is 530, "-0800" is -800 */
    char zone_text[6];
} exif_date_time;

/* One accepted layout: the shape it matches and the character position of each field (-1:
 * absent). Widths: year 4, month name 3, zone 5 (separator and four digits), others 2. */
typedef struct date_time_layout {
    const char *pattern;
    int32_t year4_pos, year2_pos, month_pos, day_pos, month_name_pos, hour_pos, minute_pos,
        second_pos, zone_pos;
    uint8_t has_date, has_time;
    int32_t ambiguity; /* AMB_NONE or AMB_DAY_ORDER */
} date_time_layout;

/* Row n describes month n; row 0 (0 days, a name no input equals) exists for month 0. */
typedef struct month_info {
    int32_t number;
    const char *digits; /* "01".."12" */
    const char *abbrev; /* "Jan".."Dec" */
    int32_t days;       /* largest valid day; February always 29 */
} month_info;

/* The 44 layouts in the order they are tried, then a row whose pattern is NULL. */
extern const date_time_layout date_time_layouts[];
extern const month_info month_table[13];

/* Parses text into record under a date_time_requirement. Returns VX_OK with a complete
 * record, VX_ERR_DATE_FORMAT (the text is in no accepted layout, names no known month, or has a
 * field out of range) or VX_ERR_TIME_FOR_DATE (DTR_DATE_TIME and the text holds only a time).
 * An unknown requirement is reported as an internal error (unless quiet) and gives
 * VX_ERR_DATE_FORMAT. After a failure the record must not be used.
 * Texts of any length are accepted; no memory is allocated. */
VX_NODISCARD int parse_date_time(const char *text, exif_date_time *record, int requirement);

/* Writes the shape of text into shape, which needs room for strlen(text) + 1 characters, and
 * removes trailing '-' and ' ' (overwriting them with NULs, never before the start). From the
 * first character that is no digit, letter, space or separator on, the text is copied
 * unchanged: the shape keeps the text's length and matches no layout. */
void date_time_shape(const char *text, char *shape);

/* The index of the first row of date_time_layouts whose pattern equals shape and that meets
 * the requirement (DTR_DATE: has a date, DTR_TIME: has a time), or -1. A requirement outside
 * 0..2 prints "Internal Error: Unknown date/time requirement %d" (unless quiet) and gives -1. */
int find_date_time_layout(const char *shape, int requirement);

/* Resets record to its absent values, then fills it from text by the positions of layout row
 * `row`. Returns VX_OK, or VX_ERR_DATE_FORMAT when the month name is no month's (the time
 * fields are still read). Also VX_ERR_DATE_FORMAT, with the record reset, when row is not a
 * row of the table or text is shorter than the row's pattern: no character past text's
 * terminator is read. */
VX_NODISCARD int extract_date_time_fields(const char *text, int row, exif_date_time *record);

/* Settles the day order of a record from an AMB_DAY_ORDER layout. Without a four-digit year,
 * a day too large for a month 0..12 trades places with the two-digit year. With one, a year
 * not starting 19 or 20 whose month is 19 or 20 is reread as DDMMYYYY. Any other kind,
 * AMB_NONE included, prints "Internal Error: Unexpected ambiguity type %d in date/time
 * processing" (unless quiet) and ends the process with status 255. */
void resolve_date_ambiguity(exif_date_time *record, int kind);

/* VX_ERR_DATE_FORMAT if a present field is out of range, else VX_OK. With a date: month above
 * 12 or day above the month's days fails; there are no lower bounds, except that a negative
 * month (which no parse produces) fails as it has no days. With a time: hour above 23, minute
 * or second above 59. With a zone: outside -1200..1200. */
int check_date_time(const exif_date_time *record);

/* Exchanges *a with *b and a_text with b_text (texts of at most 4 characters; longer ones are
 * cut to 4). */
void swap_date_time_field(int32_t *a, char *a_text, int32_t *b, char *b_text);

/* The record's texts as "%4s:%2s:%2s %2s:%2s:%2s" (year, month, day, hour, minute, second)
 * into out of 20 bytes; returns the characters written. Reads only the text fields. */
int format_exif_date_time(const exif_date_time *record, char *out);

/* The record's texts as "%4s%2s%2s" (year, month, day) into out of 9 bytes; returns the
 * characters written. */
int format_iptc_date(const exif_date_time *record, char *out);

/* The record's texts as "%s%2s%2s%5s" (hour, minute, second, zone) into out of 12 bytes;
 * returns the characters written (fewer when the hour text is short). */
int format_iptc_time(const exif_date_time *record, char *out);

/* 1..12 for a month's three-letter name in any case (the whole name must match), else -1. */
int month_from_name(const char *name);

/* The three-letter name of month 1..12, else "xxx". */
const char *month_name(int32_t number);

/* *calendar_time as local time "YYYY:MM:DD HH:MM:SS" into out of 20 bytes. A time the
 * platform cannot convert, or whose year is outside 0..9999, gives "0000:00:00 00:00:00". */
void format_local_time(const time_t *calendar_time, char *out);

/* 1 when text is exactly "YYYY:MM:DD HH:MM:SS" in digits with month <= 12, day <= 31,
 * hour <= 23, minute and second <= 59 (month and day 00 pass), else 0. Reads at most 20
 * characters of text. */
int is_exif_date_time(const char *text);

#ifdef __cplusplus
}
#endif

#endif
