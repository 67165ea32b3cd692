// ISO 8601 date/times out of and into the library's records: the extended form
// "2005-07-14T10:30:45.120+02:00" and its shorter forms.
#include "vantix/datetime/iso8601.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include <vantix/errors.h>

#include "vantix/datetime/datetime.hpp"

namespace {

constexpr int32_t absent = -1;

// Reads a text from the front, one checked step at a time: every step looks at what is left
// before taking it, and a failed step takes nothing.
class text_cursor {
  public:
    explicit constexpr text_cursor(std::string_view text) : rest(text) {}

    constexpr bool at_end() const { return rest.empty(); }

    // Takes c when it comes next.
    constexpr bool take(char c) {
        if (rest.empty() || rest.front() != c) return false;
        rest.remove_prefix(1);
        return true;
    }

    // Takes whichever of the characters of `set` comes next, or gives '\0' and takes nothing.
    constexpr char take_one_of(std::string_view set) {
        if (rest.empty() || set.find(rest.front()) == std::string_view::npos) return '\0';
        const char c = rest.front();
        rest.remove_prefix(1);
        return c;
    }

    // Takes exactly n digits into `digits`; false, taking nothing, when fewer come next.
    constexpr bool take_digits(std::size_t n, std::string_view &digits) {
        if (rest.size() < n || !vx::all_digits(rest.substr(0, n))) return false;
        digits = rest.substr(0, n);
        rest.remove_prefix(n);
        return true;
    }

    // Takes every digit that comes next (perhaps none).
    constexpr std::string_view take_digit_run() {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
            ++n;
        const std::string_view run = rest.substr(0, n);
        rest.remove_prefix(n);
        return run;
    }

    // Takes the rest.
    constexpr std::string_view take_rest() {
        const std::string_view all = rest;
        rest = {};
        return all;
    }

  private:
    std::string_view rest;
};

constexpr int32_t value_of(std::string_view digits) {
    int32_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

template <std::size_t N>
void set_text(char (&destination)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

template <std::size_t N>
void set_number(int32_t &number, char (&text)[N], std::string_view digits) {
    number = value_of(digits);
    set_text(text, digits);
}

// The record as parse_date_time leaves a field it does not fill: numbers -1, texts empty,
// second_text "00" and zone_text "+0000".
exif_date_time absent_record() {
    exif_date_time r{};
    r.year = r.year2 = r.month = r.day = absent;
    r.hour = r.minute = r.second = absent;
    r.zone = DT_NO_ZONE;
    set_text(r.second_text, "00");
    set_text(r.zone_text, "+0000");
    return r;
}

// "YYYY-MM-DD" into the date fields, year2 from the year's last two digits.
bool read_date(text_cursor &in, exif_date_time &r) {
    std::string_view year, month, day;
    if (!in.take_digits(4, year) || !in.take('-') || !in.take_digits(2, month) || !in.take('-') ||
        !in.take_digits(2, day))
        return false;
    set_number(r.year, r.year_text, year);
    set_number(r.year2, r.year2_text, year.substr(2));
    set_number(r.month, r.month_text, month);
    set_number(r.day, r.day_text, day);
    return true;
}

// "hh:mm[:ss[.f...]]" into the time fields and `fraction`.
bool read_time(text_cursor &in, exif_date_time &r, std::string_view &fraction) {
    std::string_view hour, minute, second;
    if (!in.take_digits(2, hour) || !in.take(':') || !in.take_digits(2, minute)) return false;
    set_number(r.hour, r.hour_text, hour);
    set_number(r.minute, r.minute_text, minute);
    if (!in.take(':')) return true;
    if (!in.take_digits(2, second)) return false;
    set_number(r.second, r.second_text, second);
    // ISO 8601 allows a comma as the decimal sign as well as a full stop.
    if (in.take_one_of(".,") == '\0') return true;
    fraction = in.take_digit_run();
    return !fraction.empty();
}

// "Z" or "+hh:mm"/"-hh:mm", which must end the text.
bool read_zone(text_cursor &in, exif_date_time &r) {
    if (in.take('Z')) {
        vx::set_zone(r, 0);
        return in.at_end();
    }
    const std::optional<int32_t> zone = vx::parse_zone_offset(in.take_rest());
    if (!zone) return false;
    vx::set_zone(r, *zone);
    return true;
}

// Lower bounds that check_date_time leaves open: ISO 8601 has no month or day 0.
bool date_in_range(const exif_date_time &r) {
    return r.year >= 0 && r.year <= 9999 && r.month >= 1 && r.day >= 1;
}

bool time_in_range(const exif_date_time &r) {
    return r.hour >= 0 && r.minute >= 0 && (r.second == absent || r.second >= 0);
}

// Appends to a caller's buffer, remembering whether everything fitted; the terminator is
// always written while there is a byte for it.
class text_writer {
  public:
    text_writer(char *out, std::size_t size) : out(out), size(size) { close_text(); }

    void put(std::string_view text) {
        if (!fits || text.size() >= size - used) {
            fits = false;
            close_text();
            return;
        }
        std::memcpy(out + used, text.data(), text.size());
        used += text.size();
        close_text();
    }

    // value (0..9999) in `width` (2 or 4) digits, with leading zeros.
    void put_number(int32_t value, std::size_t width) {
        std::array<char, 4> digits{};
        for (std::size_t i = width; i > 0; --i) {
            digits[i - 1] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        put({digits.data(), width});
    }

    bool complete() const { return fits; }

  private:
    void close_text() {
        if (size > 0) out[fits ? used : 0] = '\0';
    }

    char *out;
    std::size_t size;
    std::size_t used = 0;
    bool fits = true;
};

bool zone_in_range(int32_t zone) {
    if (zone == DT_NO_ZONE) return true;
    const int32_t magnitude = zone < 0 ? -zone : zone;
    return magnitude % 100 <= 59;
}

// Whether the record can be written at all, and which of its parts.
int check_printable(const exif_date_time &r, std::string_view subsec) {
    const bool has_date = r.year2 != absent;
    const bool has_time = r.hour != absent;
    if (!has_date) return has_time ? VX_ERR_TIME_FOR_DATE : VX_ERR_DATE_FORMAT;
    if (vx::check_date_time(&r) != VX_OK || !date_in_range(r)) return VX_ERR_DATE_FORMAT;
    if (!has_time) {
        // ISO 8601 gives a date alone neither a zone nor a fraction.
        if (r.zone != DT_NO_ZONE || !subsec.empty()) return VX_ERR_DATE_FORMAT;
        return VX_OK;
    }
    if (!time_in_range(r) || !zone_in_range(r.zone)) return VX_ERR_DATE_FORMAT;
    if (!subsec.empty() && (r.second == absent || !vx::all_digits(subsec)))
        return VX_ERR_DATE_FORMAT;
    return VX_OK;
}

void write_zone(text_writer &w, int32_t zone) {
    const int32_t magnitude = zone < 0 ? -zone : zone;
    w.put(zone < 0 ? "-" : "+");
    w.put_number(magnitude / 100, 2);
    w.put(":");
    w.put_number(magnitude % 100, 2);
}

} // namespace

std::optional<int32_t> vx::parse_zone_offset(std::string_view text) {
    text_cursor in{text};
    const char sign = in.take_one_of("+-");
    std::string_view hours, minutes;
    if (sign == '\0' || !in.take_digits(2, hours) || !in.take(':') || !in.take_digits(2, minutes) ||
        !in.at_end())
        return std::nullopt;
    if (value_of(minutes) > 59) return std::nullopt;
    const int32_t zone = value_of(hours) * 100 + value_of(minutes);
    return sign == '-' ? -zone : zone;
}

void vx::set_zone(exif_date_time &record, int32_t zone) {
    record.zone = zone;
    const int32_t magnitude = zone < 0 ? -zone : zone;
    const std::array<char, 5> text{zone < 0 ? '-' : '+', static_cast<char>('0' + magnitude / 1000),
                                   static_cast<char>('0' + magnitude / 100 % 10),
                                   static_cast<char>('0' + magnitude / 10 % 10),
                                   static_cast<char>('0' + magnitude % 10)};
    set_text(record.zone_text, {text.data(), text.size()});
}

void vx::copy_fraction(std::string_view digits, char *out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    const std::size_t n = std::min(digits.size(), size - 1);
    // An empty view may hold no pointer at all, which memcpy must not be given.
    if (n > 0) std::memcpy(out, digits.data(), n);
    out[n] = '\0';
}

int vx::vx_format_iso8601(const exif_date_time *date, const char *subsec, char *out,
                          std::size_t size) {
    text_writer w{out, out == nullptr ? 0 : size};
    if (date == nullptr) return VX_ERR_DATE_FORMAT;
    const exif_date_time &r = *date;
    const std::string_view fraction = subsec == nullptr ? std::string_view{} : subsec;
    if (const int result = check_printable(r, fraction); result != VX_OK) return result;

    w.put_number(r.year, 4);
    w.put("-");
    w.put_number(r.month, 2);
    w.put("-");
    w.put_number(r.day, 2);
    if (r.hour != absent) {
        w.put("T");
        w.put_number(r.hour, 2);
        w.put(":");
        w.put_number(r.minute, 2);
        if (r.second != absent) {
            w.put(":");
            w.put_number(r.second, 2);
        }
        if (!fraction.empty()) {
            w.put(".");
            w.put(fraction);
        }
        if (r.zone != DT_NO_ZONE) write_zone(w, r.zone);
    }
    return w.complete() ? VX_OK : VX_ERR_TEXT_TOO_LONG;
}

int vx::vx_parse_iso8601(const char *text, exif_date_time *date, char *subsec,
                         std::size_t subsec_size) {
    if (text == nullptr || date == nullptr) return VX_ERR_DATE_FORMAT;
    exif_date_time r = absent_record();
    std::string_view fraction;
    text_cursor in{text};
    if (!read_date(in, r)) return VX_ERR_DATE_FORMAT;
    if (!in.at_end()) {
        // A space for the T, as RFC 3339 allows and as people type.
        if (in.take_one_of("T ") == '\0' || !read_time(in, r, fraction)) return VX_ERR_DATE_FORMAT;
        if (!in.at_end() && !read_zone(in, r)) return VX_ERR_DATE_FORMAT;
    }
    if (vx::check_date_time(&r) != VX_OK || !date_in_range(r)) return VX_ERR_DATE_FORMAT;
    *date = r;
    copy_fraction(fraction, subsec, subsec_size);
    return VX_OK;
}
