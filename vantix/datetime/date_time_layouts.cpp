// The constant tables of date/time parsing: the accepted layouts and the months.
#include <vantix/datetime.h>

#include <algorithm>
#include <string_view>

#include "vantix/datetime/date_time_layouts.hpp"
#include "vantix/diag/entry.hpp"

namespace {

// Holds the two constant tables that date/time parsing reads and proves them consistent while
// compiling. The lookup walks the layout rows in order up to the null pattern, comparing each with
// the shape of the text; extraction then copies fields from the positions in the row it found.
// Extraction itself only makes sure that the text is as long as the pattern, so it relies on the
// checks below to keep each field inside. The month table is indexed by month number and supplies
// the two-digit text and the day limit.
constexpr uint8_t yes = 1;
constexpr uint8_t no = 0;

} // namespace

// Rows are tried in this order; where two rows share a shape the date layout comes first and
// the requirement picks between them. A '-' in a pattern stands for any of ':' '.' '-' '/' '+'.
// clang-format off
extern "C" VX_EXPORTED constexpr date_time_layout date_time_layouts[vx::layout_count + 1] = {
    // pattern                     year4 year2 month day name hour  min  sec zone  date time ambiguity
    {"9999-XXX-99 99-99-99 -9999",    0,    2,  -1,   9,   5,  12,  15,  18,  21, yes, yes, AMB_NONE},
    {"9999-XXX-99 99-99-99",          0,    2,  -1,   9,   5,  12,  15,  18,  -1, yes, yes, AMB_NONE},
    {"9999-XXX-99 99-99 -9999",       0,    2,  -1,   9,   5,  12,  15,  -1,  18, yes, yes, AMB_NONE},
    {"9999-XXX-99 99-99",             0,    2,  -1,   9,   5,  12,  15,  -1,  -1, yes, yes, AMB_NONE},
    {"99-99-99 9999-XXX-99",          9,   11,  -1,  18,  14,   0,   3,   6,  -1, yes, yes, AMB_NONE},
    {"99-99 9999-XXX-99",             6,    8,  -1,  15,  11,   0,   3,  -1,  -1, yes, yes, AMB_NONE},
    {"99-XXX-99 99-99-99",           -1,    0,  -1,   7,   3,  10,  13,  16,  -1, yes, yes, AMB_DAY_ORDER},
    {"99-XXX-99 99-99",              -1,    0,  -1,   7,   3,  10,  13,  -1,  -1, yes, yes, AMB_DAY_ORDER},
    {"99-99 99-XXX-99",              -1,    6,  -1,  13,   9,   0,   3,  -1,  -1, yes, yes, AMB_DAY_ORDER},
    {"9999-99-99 99-99-99",           0,    2,   5,   8,  -1,  11,  14,  17,  -1, yes, yes, AMB_NONE},
    {"9999-99-99 999999-9999",        0,    2,   5,   8,  -1,  11,  13,  15,  17, yes, yes, AMB_NONE},
    {"9999-99-99999999-9999",         0,    2,   5,   8,  -1,  10,  12,  14,  16, yes, yes, AMB_NONE},
    {"9999-99-99 99-99-99 -9999",     0,    2,   5,   8,  -1,  11,  14,  17,  20, yes, yes, AMB_NONE},
    {"9999-99-99 99-99",              0,    2,   5,   8,  -1,  11,  14,  -1,  -1, yes, yes, AMB_NONE},
    {"9999-99-99 99-99 -9999",        0,    2,   5,   8,  -1,  11,  14,  -1,  17, yes, yes, AMB_NONE},
    {"99-99-99 9999-99-99",           9,   11,  14,  17,  -1,   0,   3,   6,  -1, yes, yes, AMB_NONE},
    {"99-99 9999-99-99",              6,    8,  11,  14,  -1,   0,   3,  -1,  -1, yes, yes, AMB_NONE},
    {"99-99-99 99-99-9999",          15,   17,  12,   9,  -1,   0,   3,   6,  -1, yes, yes, AMB_NONE},
    {"99-99 99-99-99",               -1,   12,   9,   6,  -1,   0,   3,  -1,  -1, yes, yes, AMB_DAY_ORDER},
    {"99-99-99 99-99",               -1,    0,   3,   6,  -1,   9,  12,  -1,  -1, yes, yes, AMB_DAY_ORDER},
    {"99999999 999999 -9999",         0,    2,   4,   6,  -1,   9,  11,  13,  16, yes, yes, AMB_DAY_ORDER},
    {"99999999 999999",               0,    2,   4,   6,  -1,   9,  11,  13,  -1, yes, yes, AMB_DAY_ORDER},
    {"99999999 9999",                 0,    2,   4,   6,  -1,   9,  11,  -1,  -1, yes, yes, AMB_DAY_ORDER},
    {"99999999 9999 -9999",           0,    2,   4,   6,  -1,   9,  11,  -1,  14, yes, yes, AMB_DAY_ORDER},
    {"9999-99-99",                    0,    2,   5,   8,  -1,  -1,  -1,  -1,  -1, yes, no,  AMB_NONE},
    {"9999-XXX-99",                   0,    2,  -1,   9,   5,  -1,  -1,  -1,  -1, yes, no,  AMB_NONE},
    {"99-XXX-9999",                   7,    9,  -1,   0,   3,  -1,  -1,  -1,  -1, yes, no,  AMB_NONE},
    {"99-XXX-99",                    -1,    0,  -1,   7,   3,  -1,  -1,  -1,  -1, yes, no,  AMB_DAY_ORDER},
    {"99-99-9999",                    6,    8,   3,   0,  -1,  -1,  -1,  -1,  -1, yes, no,  AMB_NONE},
    {"99999999",                      0,    2,   4,   6,  -1,  -1,  -1,  -1,  -1, yes, no,  AMB_DAY_ORDER},
    {"99-99-99",                     -1,    0,   3,   6,  -1,  -1,  -1,  -1,  -1, yes, no,  AMB_DAY_ORDER},
    {"999999",                       -1,    0,   2,   4,  -1,  -1,  -1,  -1,  -1, yes, no,  AMB_DAY_ORDER},
    {"99-99-99",                     -1,   -1,  -1,  -1,  -1,   0,   3,   6,  -1, no,  yes, AMB_NONE},
    {"99-99",                        -1,   -1,  -1,  -1,  -1,   0,   3,  -1,  -1, no,  yes, AMB_NONE},
    {"999999",                       -1,   -1,  -1,  -1,  -1,   0,   2,   4,  -1, no,  yes, AMB_NONE},
    {"9999",                         -1,   -1,  -1,  -1,  -1,   0,   2,  -1,  -1, no,  yes, AMB_NONE},
    {"999999 -9999",                 -1,   -1,  -1,  -1,  -1,   0,   2,   4,   7, no,  yes, AMB_NONE},
    {"9999 -9999",                   -1,   -1,  -1,  -1,  -1,   0,   2,  -1,   5, no,  yes, AMB_NONE},
    {"99-99-99 -9999",               -1,   -1,  -1,  -1,  -1,   0,   3,   6,   9, no,  yes, AMB_NONE},
    {"99-99 -9999",                  -1,   -1,  -1,  -1,  -1,   0,   3,  -1,   6, no,  yes, AMB_NONE},
    {"999999-9999",                  -1,   -1,  -1,  -1,  -1,   0,   2,   4,   6, no,  yes, AMB_NONE},
    {"9999-9999",                    -1,   -1,  -1,  -1,  -1,   0,   2,  -1,   4, no,  yes, AMB_NONE},
    {"99-99-99-9999",                -1,   -1,  -1,  -1,  -1,   0,   3,   6,   8, no,  yes, AMB_NONE},
    {"99-99-9999",                   -1,   -1,  -1,  -1,  -1,   0,   3,  -1,   5, no,  yes, AMB_NONE},
    {nullptr,                        -1,   -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1, no,  no,  AMB_NONE},
};
// clang-format on

extern "C" VX_EXPORTED constexpr month_info month_table[13] = {
    {0, "00", "NeVeR MaTcH", 0}, {1, "01", "Jan", 31}, {2, "02", "Feb", 29},  {3, "03", "Mar", 31},
    {4, "04", "Apr", 30},        {5, "05", "May", 31}, {6, "06", "Jun", 30},  {7, "07", "Jul", 31},
    {8, "08", "Aug", 31},        {9, "09", "Sep", 30}, {10, "10", "Oct", 31}, {11, "11", "Nov", 30},
    {12, "12", "Dec", 31},
};

// ---- compile-time checks of both tables --------------------------------------------------

namespace {

// The characters at pos..pos+width of the pattern are all `expected` (pos -1: field absent).
constexpr bool field_is(std::string_view pattern, int32_t pos, int width, char expected) {
    if (pos == -1) return true;
    // A position below -1 must fail before the cast, which would turn it into a huge unsigned
    // value. A field may end exactly at the pattern's end: in "99-99" a two-digit field at 3 ends
    // at 5 and passes, while one at 4 would end at 6 and fail.
    if (pos < 0 || static_cast<std::size_t>(pos) + width > pattern.size()) return false;
    for (int i = 0; i < width; ++i)
        if (pattern[pos + i] != expected) return false;
    return true;
}

// A zone field is a separator followed by four digits.
constexpr bool zone_field_ok(std::string_view pattern, int32_t pos) {
    // The position is that of the sign, not of the first digit, because extraction reads five
    // characters and takes the sign from the first. In "9999 -9999" the zone is at 5 and its
    // digits fill 6 to 9.
    return pos == -1 || (field_is(pattern, pos, 1, '-') && field_is(pattern, pos + 1, 4, '9'));
}

// Allows just the four classes that shape_char produces, since a pattern with another character
// could equal no classified shape.
constexpr bool pattern_characters_ok(std::string_view pattern) {
    for (const char c : pattern)
        if (c != '9' && c != 'X' && c != '-' && c != ' ') return false;
    // Shapes lose their trailing '-' and ' ' before the lookup, so a pattern ending in either
    // would be unreachable. An empty pattern would match the empty shape that stands for a text
    // without a layout.
    return !pattern.empty() && pattern.back() != '-' && pattern.back() != ' ';
}

// Derives from the positions what a row contains and requires the flag columns to agree. The
// pattern must not be null, as a string_view is built from it; layouts_ok tests that first.
constexpr bool row_ok(const date_time_layout &row) {
    const std::string_view pattern = row.pattern;
    // The two-digit year marks a dated row, because rows such as "99-99-99" have no four-digit
    // year.
    const bool has_date = row.year2_pos != -1;
    const bool has_time = row.hour_pos != -1;
    // A four-digit year needs year2 two places further on, so that year minus year2 is the
    // century: 1998 - 98 = 1900. A dated row has a day and its month either as digits or as a
    // name, not both; a timed row has minutes with its hour. Seconds and zone may be missing, as
    // extraction then writes "00" and "+0000". Any other ambiguity kind would end in internal_stop
    // when parsed.
    return pattern_characters_ok(pattern) && pattern.size() <= vx::longest_pattern &&
           field_is(pattern, row.year4_pos, vx::year4_width, '9') &&
           field_is(pattern, row.year2_pos, vx::two_digit_width, '9') &&
           field_is(pattern, row.month_pos, vx::two_digit_width, '9') &&
           field_is(pattern, row.day_pos, vx::two_digit_width, '9') &&
           field_is(pattern, row.month_name_pos, vx::month_name_width, 'X') &&
           field_is(pattern, row.hour_pos, vx::two_digit_width, '9') &&
           field_is(pattern, row.minute_pos, vx::two_digit_width, '9') &&
           field_is(pattern, row.second_pos, vx::two_digit_width, '9') &&
           zone_field_ok(pattern, row.zone_pos) &&
           (row.year4_pos == -1 || row.year2_pos == row.year4_pos + 2) &&
           row.has_date == (has_date ? yes : no) && row.has_time == (has_time ? yes : no) &&
           (has_date || has_time) && has_date == (row.day_pos != -1) &&
           has_date == ((row.month_pos != -1) != (row.month_name_pos != -1)) &&
           has_time == (row.minute_pos != -1) &&
           (row.ambiguity == AMB_NONE || row.ambiguity == AMB_DAY_ORDER);
}

// Row order is not covered here, yet it matters: "99-99-99" occurs as a date and as a time, and
// under DTR_DATE_TIME the lookup takes whichever comes first.
constexpr bool layouts_ok() {
    std::size_t longest = 0;
    for (int i = 0; i < vx::layout_count; ++i) {
        const date_time_layout &row = date_time_layouts[i];
        // A null pattern before the last row would end the lookup early and hide the rows after
        // it.
        if (row.pattern == nullptr || !row_ok(row)) return false;
        longest = std::max(longest, std::string_view(row.pattern).size());
    }
    // The maximum must be met exactly, since longest_pattern also sizes the shape buffer and
    // limits which texts can match. The first row reaches it with 26 characters.
    return date_time_layouts[vx::layout_count].pattern == nullptr && longest == vx::longest_pattern;
}

constexpr bool month_table_ok() {
    for (int32_t n = 0; n < 13; ++n) {
        const month_info &month = month_table[n];
        // The digits become month_text when a month is given by name, so they must spell the row
        // number with a leading zero: row 7 is "07", row 10 is "10".
        const std::string_view digits = month.digits;
        if (month.number != n || digits.size() != 2 || digits[0] != '0' + n / 10 ||
            digits[1] != '0' + n % 10)
            return false;
        // Month names are cut from the text as exactly three characters.
        if (n > 0 && std::string_view(month.abbrev).size() != 3) return false;
        // Zero days in row 0 make check_date_time reject month 00 with a day of 1 or more, without
        // a separate test for it.
        if ((n == 0) != (month.days == 0) || month.days > 31) return false;
    }
    // Row 0's name must be unequal to any three-letter input.
    return std::string_view(month_table[0].abbrev).size() != 3;
}

// Adding or removing a row means changing layout_count too, or the terminator is no longer where
// this check expects it.
static_assert(layouts_ok(), "a layout row does not fit its pattern");
static_assert(month_table_ok(), "the month table is not indexed by month number");

} // namespace
