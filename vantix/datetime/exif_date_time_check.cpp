// Whether a text already is a well-formed EXIF date-time, "YYYY:MM:DD HH:MM:SS".
#include "vantix/datetime/datetime.hpp"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t exif_length = 19;

struct number_field {
    std::size_t pos;
    int largest; // no upper bound for the year
};

constexpr std::array<number_field, 6> number_fields{{
    {0, 9999}, // year, any four digits
    {5, 12},   // month, 00 allowed
    {8, 31},   // day, not tested against the month
    {11, 23},  // hour
    {14, 59},  // minute
    {17, 59},  // second
}};

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool number_ok(std::string_view text, const number_field &f) {
    const std::size_t width = f.pos == 0 ? 4 : 2;
    int value = 0;
    for (const char c : text.substr(f.pos, width)) {
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value <= f.largest;
}

} // namespace

int vx::is_exif_date_time(const char *text) {
    // At most 20 characters are looked at: enough to tell a 19-character text from longer ones.
    const std::string_view view{text, strnlen(text, exif_length + 1)};
    if (view.size() != exif_length) return 0;
    if (view[10] != ' ') return 0;
    for (const std::size_t colon : {4, 7, 13, 16})
        if (view[colon] != ':') return 0;
    for (const number_field &f : number_fields)
        if (!number_ok(view, f)) return 0;
    return 1;
}
