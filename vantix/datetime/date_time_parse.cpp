// Parsing of date/time texts: layout lookup, field extraction, settlement of ambiguous day
// orders, range checks, and the parse that joins them.
#include "vantix/datetime/datetime.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include <vantix/errors.h>

#include "vantix/datetime/date_time_layouts.hpp"
#include "vantix/datetime/date_time_shape.hpp"
#include "vantix/diag/diag.hpp"

namespace {

constexpr int32_t absent = -1;
// Longest text that a record field or swap_date_time_field handles (a four-digit year).
constexpr std::size_t longest_field_text = 4;

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The text read as strtol would read it in base 10, without skipping leading blanks: an
// optional sign, then digits up to the first other character; no digits give 0.
constexpr int32_t decimal_value(std::string_view text) {
    int32_t sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') sign = -1;
        text.remove_prefix(1);
    }
    int32_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) break;
        value = value * 10 + (c - '0');
    }
    return sign * value;
}

static_assert(decimal_value("+0530") == 530 && decimal_value("-0800") == -800);
static_assert(decimal_value(":0530") == 0 && decimal_value("07") == 7);

// Copies text and terminates it; destination has room for the texts it is given.
template <std::size_t N>
void set_text(char (&destination)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

// The terminated text of a record field, never read beyond the field's array.
template <std::size_t N>
std::string_view text_of(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

void clear_record(exif_date_time &record) {
    record = exif_date_time{};
    record.year = record.year2 = record.month = record.day = absent;
    record.hour = record.minute = record.second = absent;
    record.zone = DT_NO_ZONE;
}

bool requirement_is_known(int requirement) {
    return requirement == DTR_DATE_TIME || requirement == DTR_DATE || requirement == DTR_TIME;
}

bool row_meets(const date_time_layout &row, int requirement) {
    switch (requirement) {
    case DTR_DATE:
        return row.has_date != 0;
    case DTR_TIME:
        return row.has_time != 0;
    default:
        return true;
    }
}

// The characters of one field; only called for fields that lie inside the text.
std::string_view field(std::string_view text, int32_t pos, int width) {
    return text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(width));
}

template <std::size_t N>
void read_number(std::string_view text, int32_t pos, int width, int32_t &value,
                 char (&value_text)[N]) {
    if (pos == absent) return;
    set_text(value_text, field(text, pos, width));
    value = decimal_value(text_of(value_text));
}

// The month of the name at month_name_pos; false when the name is not a month's.
bool read_month_name(std::string_view text, int32_t pos, exif_date_time &record) {
    set_text(record.month_name_text, field(text, pos, vx::month_name_width));
    const int month = vx::month_from_name(record.month_name_text);
    if (month == -1) return false;
    record.month = month;
    set_text(record.month_text, month_table[month].digits);
    return true;
}

// A day beyond the days of its month (0..12) means the text was day first: the day and the
// two-digit year trade places.
void settle_short_year(exif_date_time &record) {
    if (record.month < 0 || record.month > 12) return;
    if (record.day <= month_table[record.month].days) return;
    vx::swap_date_time_field(&record.day, record.day_text, &record.year2, record.year2_text);
}

// An eight-digit date that does not begin with 19 or 20 but has 19 or 20 where its month
// would stand is read as DDMMYYYY rather than YYYYMMDD.
void settle_long_year(exif_date_time &record) {
    const int32_t century = record.year - record.year2;
    if (century == 2000 || century == 1900) return;
    if (record.month != 19 && record.month != 20) return;

    const exif_date_time old = record;
    char new_year_text[longest_field_text + 1];
    std::snprintf(new_year_text, sizeof new_year_text, "%.2s%.2s", old.month_text, old.day_text);

    record.year = old.month * 100 + old.day;
    set_text(record.year_text, text_of(new_year_text));
    record.month = old.year2;
    set_text(record.month_text, text_of(old.year2_text));
    record.day = old.year / 100;
    set_text(record.day_text, text_of(old.year_text).substr(0, 2));
    record.year2 = old.day;
    set_text(record.year2_text, text_of(old.day_text));
}

void expand_short_year(exif_date_time &record) {
    record.year = record.year2 > 19 ? record.year2 + 1900 : record.year2 + 2000;
    // year2 holds two digits, so the year is 1920..2019 and fills year_text exactly.
    char printed[12];
    std::snprintf(printed, sizeof printed, "%4d", record.year);
    set_text(record.year_text, text_of(printed));
}

void fill_midnight(exif_date_time &record) {
    record.hour = record.minute = record.second = 0;
    record.zone = 0;
    set_text(record.hour_text, "00");
    set_text(record.minute_text, "00");
    set_text(record.second_text, "00");
    set_text(record.zone_text, "+0000");
}

} // namespace

int vx::find_date_time_layout(const char *shape, int requirement) {
    if (!requirement_is_known(requirement)) {
        vx::report_internal("Internal Error: Unknown date/time requirement %d\n", requirement);
        return -1;
    }
    const std::string_view wanted = shape;
    for (int i = 0; date_time_layouts[i].pattern != nullptr; ++i) {
        const date_time_layout &row = date_time_layouts[i];
        if (wanted == row.pattern && row_meets(row, requirement)) return i;
    }
    return -1;
}

int vx::extract_date_time_fields(const char *text, int row, exif_date_time *record) {
    exif_date_time &r = *record;
    clear_record(r);
    if (row < 0 || row >= vx::layout_count) return VX_ERR_DATE_FORMAT;
    const date_time_layout &layout = date_time_layouts[row];

    // Every field lies inside the pattern, so a text at least as long as the pattern holds
    // them all; a shorter one cannot be in this layout.
    const std::size_t pattern_length = std::strlen(layout.pattern);
    const std::string_view view{text, strnlen(text, pattern_length)};
    if (view.size() < pattern_length) return VX_ERR_DATE_FORMAT;

    int result = VX_OK;
    read_number(view, layout.year4_pos, vx::year4_width, r.year, r.year_text);
    read_number(view, layout.year2_pos, vx::two_digit_width, r.year2, r.year2_text);
    read_number(view, layout.month_pos, vx::two_digit_width, r.month, r.month_text);
    read_number(view, layout.day_pos, vx::two_digit_width, r.day, r.day_text);
    if (layout.month_name_pos != absent && !read_month_name(view, layout.month_name_pos, r))
        result = VX_ERR_DATE_FORMAT;
    read_number(view, layout.hour_pos, vx::two_digit_width, r.hour, r.hour_text);
    read_number(view, layout.minute_pos, vx::two_digit_width, r.minute, r.minute_text);
    if (layout.second_pos != absent)
        read_number(view, layout.second_pos, vx::two_digit_width, r.second, r.second_text);
    else
        set_text(r.second_text, "00");
    if (layout.zone_pos != absent)
        read_number(view, layout.zone_pos, vx::zone_width, r.zone, r.zone_text);
    else
        set_text(r.zone_text, "+0000");
    return result;
}

void vx::swap_date_time_field(int32_t *a, char *a_text, int32_t *b, char *b_text) {
    std::swap(*a, *b);
    char held[longest_field_text + 1];
    const auto copy = [](char *destination, const char *source) {
        const std::size_t n = strnlen(source, longest_field_text);
        std::memmove(destination, source, n);
        destination[n] = '\0';
    };
    copy(held, b_text);
    copy(b_text, a_text);
    copy(a_text, held);
}

void vx::resolve_date_ambiguity(exif_date_time *record, int kind) {
    if (kind != AMB_DAY_ORDER) {
        vx::report_internal(
            "Internal Error: Unexpected ambiguity type %d in date/time processing\n", kind);
        vx::internal_stop();
    }
    if (record->year == absent)
        settle_short_year(*record);
    else
        settle_long_year(*record);
}

int vx::check_date_time(const exif_date_time *record) {
    const exif_date_time &r = *record;
    if (r.year2 != absent) {
        if (r.month > 12) return VX_ERR_DATE_FORMAT;
        // A negative month has no row in the month table, so no day can fit it.
        if (r.month < 0) return VX_ERR_DATE_FORMAT;
        if (r.day > month_table[r.month].days) return VX_ERR_DATE_FORMAT;
    }
    if (r.hour != absent) {
        if (r.hour > 23 || r.minute > 59 || r.second > 59) return VX_ERR_DATE_FORMAT;
    }
    if (r.zone != DT_NO_ZONE) {
        if (r.zone < -1200 || r.zone > 1200) return VX_ERR_DATE_FORMAT;
    }
    return VX_OK;
}

int vx::parse_date_time(const char *text, exif_date_time *record, int requirement) {
    vx::bounded_shape_buffer shape;
    vx::bounded_date_time_shape(text, shape);
    const int row = vx::find_date_time_layout(shape.data(), requirement);
    if (row == -1) return VX_ERR_DATE_FORMAT;

    if (const int result = vx::extract_date_time_fields(text, row, record); result != VX_OK)
        return result;
    const date_time_layout &layout = date_time_layouts[row];
    if (layout.ambiguity != AMB_NONE) vx::resolve_date_ambiguity(record, layout.ambiguity);
    if (vx::check_date_time(record) != VX_OK) return VX_ERR_DATE_FORMAT;
    if (layout.has_date && record->year == absent) expand_short_year(*record);

    if (requirement != DTR_DATE_TIME) return VX_OK;
    if (!layout.has_date) return VX_ERR_TIME_FOR_DATE;
    if (!layout.has_time) fill_midnight(*record);
    return VX_OK;
}
