// The pieces of a date/time that ISO 8601 and EXIF's companion fields write alike: a zone
// offset "+05:30" and the digits of a fraction of a second. Shared by the ISO 8601 calls and
// by the rooms that read a picture's dates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <vantix/datetime.h>

namespace vx {

// True for a text of ASCII digits only, the empty text included.
constexpr bool all_digits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The zone of exactly "+hh:mm" or "-hh:mm" with minutes 00..59, as a record holds it ("+05:30"
// is 530, "-08:00" is -800); nullopt for any other text. The hours are not bounded here: the
// record's range is check_date_time's to judge.
std::optional<int32_t> parse_zone_offset(std::string_view text);

// Sets the record's zone and its zone_text ("+0530", "-0800") as parse_date_time fills them.
// zone must be within -9999..9999.
void set_zone(exif_date_time &record, int32_t zone);

// Copies as many leading characters of digits as fit into out of `size` bytes and terminates
// them: a shorter buffer keeps a coarser fraction. Nothing is written when out is NULL or
// size is 0.
void copy_fraction(std::string_view digits, char *out, std::size_t size);

} // namespace vx
