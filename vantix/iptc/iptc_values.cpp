// A dataset's value as text in the command-line character set, and the
// picture's creation date from DateCreated and TimeCreated.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

#include <vantix/errors.h>

#include "charset/charset.hpp"
#include "vantix/datetime/datetime.hpp"
#include "vantix/diag/alloc.hpp"
#include "vantix/iptc/iptc.hpp"
#include "vantix/iptc/iptc_record.hpp"

namespace {

// ESC % G: the coded character set (1:90) that names UTF-8.
constexpr std::array<unsigned char, 3> utf8_designation = {0x1B, 0x25, 0x47};

bool holds(const vx_iptc &iptc, const vx_iptc_dataset *dataset) {
    const auto *first = iptc.datasets;
    return std::less_equal<>()(first, dataset) && std::less<>()(dataset, first + iptc.count);
}

std::span<const unsigned char> value_of(const vx_iptc_dataset &dataset) {
    return {dataset.value, dataset.size};
}

bool is_utf8(const vx_iptc &iptc) {
    const vx_iptc_dataset *coded = vx::vx_iptc_find(&iptc, 1, 90);
    if (coded == nullptr) return false;
    const auto value = value_of(*coded);
    return std::equal(value.begin(), value.end(), utf8_designation.begin(), utf8_designation.end());
}

// Converts `text` into `out` (terminating); returns the bytes produced
// before the terminator.
std::uint32_t convert(bool utf8, std::span<const unsigned char> text, char *out,
                      std::uint32_t size) {
    const auto *in = reinterpret_cast<const char *>(text.data());
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::uint32_t made = utf8 ? vx::cs_named_to_cmd("UTF-8", in, length, out, size)
                                    : vx::cs_iptc_to_cmd(in, length, out, size);
    return made > 0 ? made - 1 : 0;
}

// The most bytes one character takes in any set the command line may use
// (4 in UTF-8 and UTF-32, an escape and a pair in ISO-2022-JP, a shift and a
// group in UTF-7), with room to spare.
constexpr std::uint32_t longest_character = 8;
// The most bytes a conversion makes of one input byte, with room to spare:
// 4 for any set into UTF-32, 5 for an isolated character into UTF-7.
constexpr std::uint64_t growth = 6;
constexpr std::uint64_t largest_scratch = UINT32_MAX - 64;

// Whether the whole of `text` converts into fewer than `size` bytes: a
// conversion into a scratch buffer too large to run short. `fits` is set;
// VX_ERR_NO_MEMORY when the scratch can't be had.
// A text too large for any scratch is reported as not fitting.
int fits_whole(bool utf8, std::span<const unsigned char> text, std::size_t size, bool &fits) {
    const std::uint64_t room = std::uint64_t{text.size()} * growth + 8;
    if (room > largest_scratch) {
        fits = false;
        return VX_OK;
    }
    std::array<char, 1024> small;
    char *scratch = small.data();
    if (room > small.size()) {
        scratch =
            static_cast<char *>(vx::exif_malloc(static_cast<std::uint32_t>(room), "IT", __LINE__));
        if (scratch == nullptr) return VX_ERR_NO_MEMORY;
    }
    const std::uint32_t made = convert(utf8, text, scratch, static_cast<std::uint32_t>(room));
    fits = made + 1 < room && made < size;
    if (scratch != small.data()) vx::exif_mfree(scratch, "IT");
    return VX_OK;
}

// The date/time fields of `text` (NUL-free, at most 15 characters) in the
// layout whose pattern is `pattern`, range-checked. VX_ERR_DATE_FORMAT when
// the text is not in it.
int read_form(std::span<const unsigned char> value, const char *pattern, int requirement,
              exif_date_time &record) {
    std::array<char, 16> text{};
    if (value.size() >= text.size()) return VX_ERR_DATE_FORMAT;
    std::copy(value.begin(), value.end(), text.begin());
    if (std::strlen(text.data()) != std::strlen(pattern)) return VX_ERR_DATE_FORMAT;
    for (std::size_t i = 0; pattern[i] != '\0'; ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if ((pattern[i] == '9') != digit) return VX_ERR_DATE_FORMAT;
        // The IPTC forms' one separator is the zone's sign.
        if (pattern[i] == '-' && c != '+' && c != '-') return VX_ERR_DATE_FORMAT;
    }
    const int row = vx::find_date_time_layout(pattern, requirement);
    if (row < 0 || vx::extract_date_time_fields(text.data(), row, &record) != VX_OK ||
        vx::check_date_time(&record) != VX_OK)
        return VX_ERR_DATE_FORMAT;
    return VX_OK;
}

// A time of the IPTC forms: HHMMSS+HHMM (or -HHMM), or HHMMSS alone.
int read_time(std::span<const unsigned char> value, exif_date_time &record) {
    if (value.size() == 6) return read_form(value, "999999", DTR_TIME, record);
    return read_form(value, "999999-9999", DTR_TIME, record);
}

void take_time(exif_date_time &date, const exif_date_time &time) {
    date.hour = time.hour;
    date.minute = time.minute;
    date.second = time.second;
    date.zone = time.zone;
    std::memcpy(date.hour_text, time.hour_text, sizeof date.hour_text);
    std::memcpy(date.minute_text, time.minute_text, sizeof date.minute_text);
    std::memcpy(date.second_text, time.second_text, sizeof date.second_text);
    std::memcpy(date.zone_text, time.zone_text, sizeof date.zone_text);
}

} // namespace

int vx::vx_iptc_text(const vx_iptc *iptc, const vx_iptc_dataset *dataset, char *out,
                     std::size_t size) {
    if (iptc == nullptr || dataset == nullptr || !holds(*iptc, dataset) ||
        (out == nullptr && size > 0))
        return VX_ERR_INVALID_VALUE;
    if (size == 0) return VX_ERR_TEXT_TOO_LONG;
    // A NUL ends the text: padding some writers leave, and the end of any C text.
    std::span<const unsigned char> text = value_of(*dataset);
    text =
        text.first(static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin()));
    const bool utf8 = is_utf8(*iptc);
    const auto room = static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX));
    const std::uint32_t made = convert(utf8, text, out, room);
    // With room left for any character, the conversion ended on its own;
    // nearer the end, a character that did not fit may have stopped it: a
    // second conversion with room to spare tells.
    if (room - made > longest_character) return VX_OK;
    bool fits = false;
    if (const int measured = fits_whole(utf8, text, size, fits)) return measured;
    return fits ? VX_OK : VX_ERR_TEXT_TOO_LONG;
}

int vx::vx_iptc_date(const vx_iptc *iptc, exif_date_time *date) {
    if (iptc == nullptr || date == nullptr) return VX_ERR_INVALID_VALUE;
    const vx_iptc_dataset *created = vx::vx_iptc_find(iptc, 2, 55);
    if (created == nullptr) return VX_ERR_FIELD_ABSENT;
    exif_date_time record{};
    if (const int bad = read_form(value_of(*created), "99999999", DTR_DATE, record)) return bad;
    if (const vx_iptc_dataset *time = vx::vx_iptc_find(iptc, 2, 60)) {
        exif_date_time clock{};
        if (const int bad = read_time(value_of(*time), clock)) return bad;
        take_time(record, clock);
    }
    *date = record;
    return VX_OK;
}
