// The library's own functions behind <vantix/datetime.h> and <vantix/vx_datetime.h>, which
// document the contract of each.
#pragma once

#include <cstddef>

#include <vantix/datetime.h>
#include <vantix/vx_datetime.h>

namespace vx {

// Turns a date/time text into a record and a record back into text. Parsing reduces the text to a
// shape, finds its layout row, extracts the fields, settles the day order where the row is
// ambiguous, and then checks the ranges.
[[nodiscard]] int parse_date_time(const char *text, exif_date_time *record, int requirement);
void date_time_shape(const char *text, char *shape);
// Gives -1 both for an unmatched shape and for an unknown requirement, which is also reported.
int find_date_time_layout(const char *shape, int requirement);
[[nodiscard]] int extract_date_time_fields(const char *text, int row, exif_date_time *record);
void resolve_date_ambiguity(exif_date_time *record, int kind);
int check_date_time(const exif_date_time *record);
void swap_date_time_field(int32_t *a, char *a_text, int32_t *b, char *b_text);
int format_exif_date_time(const exif_date_time *record, char *out);
int format_iptc_date(const exif_date_time *record, char *out);
// out must hold 12 bytes, the terminator included.
int format_iptc_time(const exif_date_time *record, char *out);
int month_from_name(const char *name);
const char *month_name(int32_t number);
void format_local_time(const time_t *calendar_time, char *out);
int is_exif_date_time(const char *text);

// <vantix/vx_datetime.h>
[[nodiscard]] int vx_format_iso8601(const exif_date_time *date, const char *subsec, char *out,
                                    std::size_t size);
[[nodiscard]] int vx_parse_iso8601(const char *text, exif_date_time *date, char *subsec,
                                   std::size_t subsec_size);

} // namespace vx
