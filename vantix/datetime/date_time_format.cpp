// The EXIF and IPTC text forms of a parsed date/time record.
#include "vantix/datetime/datetime.hpp"

#include <cstdio>

// Every conversion's precision is the capacity of the record field it prints, so a field
// without its terminator is never read past its end; for terminated fields the output is that
// of the plain widths. The buffer sizes are the longest possible outputs plus the terminator.

int vx::format_exif_date_time(const exif_date_time *record, char *out) {
    // 4 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 = 19 characters
    return std::snprintf(out, 20, "%4.4s:%2.2s:%2.2s %2.2s:%2.2s:%2.2s", record->year_text,
                         record->month_text, record->day_text, record->hour_text,
                         record->minute_text, record->second_text);
}

int vx::format_iptc_date(const exif_date_time *record, char *out) {
    // 4 + 2 + 2 = 8 characters
    return std::snprintf(out, 9, "%4.4s%2.2s%2.2s", record->year_text, record->month_text,
                         record->day_text);
}

int vx::format_iptc_time(const exif_date_time *record, char *out) {
    // 2 + 2 + 2 + 5 = 11 characters; the hour has no width, so an empty hour shortens it
    return std::snprintf(out, 12, "%.2s%2.2s%2.2s%5.5s", record->hour_text, record->minute_text,
                         record->second_text, record->zone_text);
}
