/* ISO 8601 date/times: the form tools print today
 * ("2005-07-14T10:30:45.120+02:00"), out of and into the library's records.
 * parse_date_time keeps refusing the "T" form; these are the calls for it. */
#ifndef VANTIX_VX_DATETIME_H
#define VANTIX_VX_DATETIME_H

#include <stddef.h>

#include "common.h"

#include "datetime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes `date` into `out` of `size` bytes in the extended form of ISO 8601:
 *   "2005-07-14T10:30:45.120+02:00"  a date, a time, sub-seconds and a zone;
 *   "2005-07-14T10:30:45"            without `subsec` (NULL or "") and with
 *                                    zone DT_NO_ZONE; zone 0 is "+00:00";
 *   "2005-07-14T10:30"               a record whose second is -1;
 *   "2005-07-14"                     a record without a time (hour -1).
 * `subsec` holds the fraction's digits as EXIF's SubSecTime does ("120"),
 * written as given. The numbers of the record are written, not its texts, so
 * a record built by hand needs only its numbers (year2 other than -1 says
 * there is a date).
 * Returns VX_OK, or with `out` holding "" (when size is not 0):
 *   VX_ERR_DATE_FORMAT    a field out of range (check_date_time, and no year
 *                         outside 0..9999, month or day 0, negative time
 *                         fields, zone minutes above 59), a subsec that is
 *                         not all digits or comes without seconds, a zone
 *                         on a record without a time, no date nor time,
 *                         `date` NULL;
 *   VX_ERR_TIME_FOR_DATE  a record holding a time but no date;
 *   VX_ERR_TEXT_TOO_LONG  `out` cannot hold the text and its terminator
 *                         (30 bytes hold every form with a 3-digit
 *                         fraction), or `out` is NULL.
 * No memory is allocated; nothing is printed. */
VX_NODISCARD int vx_format_iso8601(const exif_date_time *date, const char *subsec, char *out,
                                   size_t size);

/* Reads the forms vx_format_iso8601 writes back into `date`:
 *   YYYY-MM-DD [ ('T' | ' ') hh:mm [ :ss [ ('.' | ',') digits ] ] [ 'Z' | ('+' | '-') hh:mm ] ]
 * 'Z' is zone 0, "+05:30" zone 530 (zone_text "+0530"). The record is filled
 * as parse_date_time fills it for the same fields under DTR_DATE: numbers and
 * texts, year2 from the year's last two digits, absent fields -1 with
 * second_text "00" and zone_text "+0000", no midnight added to a date alone.
 * The fraction's digits go to `subsec` ("" when the text has none), cut to
 * the subsec_size - 1 that fit: a smaller buffer asks for a coarser fraction.
 * `subsec` may be NULL (or subsec_size 0) when the fraction is not wanted.
 * Returns VX_OK, or VX_ERR_DATE_FORMAT for any other text (the basic form
 * "20050714T103045", lower-case 't' or 'z', blanks before or after, a zone
 * "+0200" or "+02", a zone without a time, hour 24, second 60) and for
 * fields out of range: check_date_time's bounds (a zone within -12:00..+12:00,
 * so "+13:00" and "+14:00" are refused), month or day 00. February 29 is
 * accepted in any year, as parse_date_time accepts it. On failure nothing is
 * written. No memory is allocated; nothing is printed. */
VX_NODISCARD int vx_parse_iso8601(const char *text, exif_date_time *date, char *subsec,
                                  size_t subsec_size);

#ifdef __cplusplus
}
#endif

#endif
