// Date/time texts of any bytes and length: the parse under every requirement, the shape and
// lookup it is built from, the formatters on what the parse leaves, the EXIF check, and ISO
// 8601 read and written back.
// Checks every result against its documented range, every output against the size of
// its buffer, and that no heap block is left.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <vantix/alloc.h>
#include <vantix/datetime.h>
#include <vantix/errors.h>
#include <vantix/settings.h>
#include <vantix/vx_datetime.h>

#include "vantix/datetime/date_time_layouts.hpp"

namespace {

void format_all(const exif_date_time &record) {
    char exif[20], iptc_date[9], iptc_time[12];
    if (format_exif_date_time(&record, exif) > 19) __builtin_trap();
    if (format_iptc_date(&record, iptc_date) > 8) __builtin_trap();
    if (format_iptc_time(&record, iptc_time) > 11) __builtin_trap();
}

bool same_numbers(const exif_date_time &a, const exif_date_time &b) {
    return a.year == b.year && a.year2 == b.year2 && a.month == b.month && a.day == b.day &&
           a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.zone == b.zone;
}

bool same_texts(const exif_date_time &a, const exif_date_time &b) {
    return std::strcmp(a.year_text, b.year_text) == 0 &&
           std::strcmp(a.year2_text, b.year2_text) == 0 &&
           std::strcmp(a.month_text, b.month_text) == 0 &&
           std::strcmp(a.day_text, b.day_text) == 0 &&
           std::strcmp(a.month_name_text, b.month_name_text) == 0 &&
           std::strcmp(a.hour_text, b.hour_text) == 0 &&
           std::strcmp(a.minute_text, b.minute_text) == 0 &&
           std::strcmp(a.second_text, b.second_text) == 0 &&
           std::strcmp(a.zone_text, b.zone_text) == 0;
}

// A record written as ISO 8601 fits its buffer, and what is written reads back to the same
// numbers. `iso` says the record came from the ISO reader: the writer may not refuse it and
// its texts come back too (the library's parse keeps texts ISO 8601 has no place for, a
// month's name among them).
void iso_round_trip(const exif_date_time &record, const char *subsec, bool iso) {
    char out[48];
    const int written = vx_format_iso8601(&record, subsec, out, sizeof out);
    if (written != VX_OK && written != VX_ERR_DATE_FORMAT && written != VX_ERR_TIME_FOR_DATE)
        __builtin_trap();
    if (written != VX_OK) {
        if (iso || out[0] != '\0') __builtin_trap();
        return;
    }
    if (std::strlen(out) >= sizeof out) __builtin_trap();
    exif_date_time again;
    char subsec_again[16];
    if (vx_parse_iso8601(out, &again, subsec_again, sizeof subsec_again) != VX_OK) __builtin_trap();
    if (!same_numbers(again, record) || (iso && !same_texts(again, record))) __builtin_trap();
    if (std::strcmp(subsec_again, subsec == nullptr ? "" : subsec) != 0) __builtin_trap();
}

void check_iso8601(const char *text) {
    exif_date_time record;
    char subsec[12];
    const int read = vx_parse_iso8601(text, &record, subsec, sizeof subsec);
    if (read != VX_OK && read != VX_ERR_DATE_FORMAT) __builtin_trap();
    if (read != VX_OK) return;
    if (check_date_time(&record) != VX_OK || std::strlen(subsec) >= sizeof subsec) __builtin_trap();
    iso_round_trip(record, subsec, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    global_options.quiet = 1;
    const uint32_t blocks_before = exif_alloc_count();
    // Exactly sized, so that any read past the terminator is caught.
    std::vector<char> text(size + 1, '\0');
    std::memcpy(text.data(), data, size);
    const char *c_text = text.data();

    std::vector<char> shape(std::strlen(c_text) + 1);
    date_time_shape(c_text, shape.data());
    if (std::strlen(shape.data()) > std::strlen(c_text)) __builtin_trap();

    for (const int requirement : {DTR_DATE_TIME, DTR_DATE, DTR_TIME}) {
        exif_date_time record;
        const int result = parse_date_time(c_text, &record, requirement);
        if (result != VX_OK && result != VX_ERR_DATE_FORMAT && result != VX_ERR_TIME_FOR_DATE)
            __builtin_trap();

        // The parse sees the same row as the full shape would give.
        const int row = find_date_time_layout(shape.data(), requirement);
        if (row < -1 || row >= vx::layout_count) __builtin_trap();
        if (row == -1 && result != VX_ERR_DATE_FORMAT) __builtin_trap();
        if (result == VX_OK) {
            if (check_date_time(&record) != 0) __builtin_trap();
            format_all(record);
            // Month or day 0, a zone without a time: records ISO 8601 cannot hold.
            iso_round_trip(record, nullptr, false);
        }
        if (row != -1) {
            exif_date_time fields;
            const int extracted = extract_date_time_fields(c_text, row, &fields);
            if (extracted != VX_OK && extracted != VX_ERR_DATE_FORMAT) __builtin_trap();
            format_all(fields);
        }
    }

    exif_date_time record;
    const int extracted =
        extract_date_time_fields(c_text, static_cast<int>(size % 46) - 1, &record);
    if (extracted != VX_OK && extracted != VX_ERR_DATE_FORMAT) __builtin_trap();
    check_iso8601(c_text);
    const int exif_form = is_exif_date_time(c_text);
    if (exif_form != 0 && exif_form != 1) __builtin_trap();
    const int month = month_from_name(c_text);
    if (month != -1 && (month < 1 || month > 12)) __builtin_trap();
    if (size >= sizeof(time_t)) {
        time_t t;
        std::memcpy(&t, data, sizeof t);
        char out[20];
        format_local_time(&t, out);
        if (std::strlen(out) != 19) __builtin_trap();
    }
    if (exif_alloc_count() != blocks_before) __builtin_trap();
    return 0;
}
