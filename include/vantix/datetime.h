/* Date/time parsing and the EXIF and IPTC date/time forms. */
#ifndef VANTIX_DATETIME_H
#define VANTIX_DATETIME_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DT_NO_ZONE = 99999 /* zone absent */
};

/* What a caller needs from a date/time text. */
typedef enum date_time_requirement {
    DTR_DATE_TIME = 0,
    DTR_DATE = 1,
    DTR_TIME = 2
} date_time_requirement;

/* Ambiguity kinds of a layout. */
enum { AMB_NONE = 0, AMB_DAY_ORDER = 2 };

typedef struct exif_date_time {
    int32_t year;
    char year_text[5];
    int32_t year2;
    char year2_text[3];
    int32_t month;
    char month_text[3];
    int32_t day;
    char day_text[3];
    char month_name_text[4];
    int32_t hour;
    char hour_text[3];
    int32_t minute;
    char minute_text[3];
    int32_t second;
    char second_text[3];
    int32_t zone;
    char zone_text[6];
} exif_date_time;

typedef struct date_time_layout {
    const char *pattern;
    int32_t year4_pos, year2_pos, month_pos, day_pos, month_name_pos, hour_pos, minute_pos,
        second_pos, zone_pos;
    uint8_t has_date, has_time;
    int32_t ambiguity;
} date_time_layout;

typedef struct month_info {
    int32_t number;
    const char *digits;
    const char *abbrev;
    int32_t days;
} month_info;

extern const date_time_layout date_time_layouts[]; /* ends with a NULL pattern */
extern const month_info month_table[13];

int parse_date_time(const char *text, exif_date_time *record, int requirement);
void date_time_shape(const char *text, char *shape);
int find_date_time_layout(const char *shape, int requirement);
int extract_date_time_fields(const char *text, int row, exif_date_time *record);
void resolve_date_ambiguity(exif_date_time *record, int kind);
int check_date_time(const exif_date_time *record);
void swap_date_time_field(int32_t *a, char *a_text, int32_t *b, char *b_text);
int format_exif_date_time(const exif_date_time *record, char *out);
int format_iptc_date(const exif_date_time *record, char *out);
int format_iptc_time(const exif_date_time *record, char *out);
int month_from_name(const char *name);
const char *month_name(int32_t number);
void format_local_time(const time_t *calendar_time, char *out);
int is_exif_date_time(const char *text);

#ifdef __cplusplus
}
#endif

#endif
