// The picture's dates: a date/time tag of an EXIF block with the sub-seconds and the zone
// offset that EXIF 2.31 keeps beside it, as one record of the library.
#include "vantix/exif/picture_dates.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <vantix/errors.h>

#include "vantix/datetime/datetime.hpp"
#include "vantix/datetime/iso8601.hpp"
#include "vantix/diag/diag.hpp"
#include "vantix/exif/exif.hpp"
#include "vantix/exif/tag_names.hpp"

namespace {

struct date_tags {
    uint16_t date, subsec, offset;
};

constexpr std::array<date_tags, 3> tags_of_kind{{
    {0x9003, 0x9291, 0x9011}, // VX_DATE_ORIGINAL
    {0x9004, 0x9292, 0x9012}, // VX_DATE_DIGITIZED
    {0x0132, 0x9290, 0x9010}, // VX_DATE_MODIFIED
}};

// Room for any text that can be a date: the longest layout has 26 characters. A longer text
// is cut by the text getter and then read as no date.
constexpr std::size_t date_room = 64;
// Room for the sub-seconds kept; more digits than this are a finer fraction than any caller
// keeps, and they are cut as a short buffer of the caller's would cut them.
constexpr std::size_t subsec_room = 32;

using text_buffer = std::array<char, date_room>;

// The entry of `tag` where the standard puts it (DateTime in IFD0, the rest in the Exif IFD),
// else in the other of the two: TIFF/EP files keep EXIF's tags in IFD0.
const vx_exif_entry *find_tag(const vx_exif *exif, uint16_t tag) {
    const unsigned home = tag == 0x0132 ? VX_IFD_0 : VX_IFD_EXIF;
    const unsigned other = home == VX_IFD_0 ? VX_IFD_EXIF : VX_IFD_0;
    if (const vx_exif_entry *entry = vx::vx_exif_find(exif, home, tag)) return entry;
    return vx::vx_exif_find(exif, other, tag);
}

// The characters a camera writes when its clock was never set: "0000:00:00 00:00:00",
// blanks in place of the digits, or nothing at all.
constexpr bool is_unset_clock(std::string_view text) {
    return text.find_first_not_of("0: ") == std::string_view::npos;
}

constexpr bool has_no_date(const exif_date_time &r) {
    return r.year == 0 && r.month == 0 && r.day == 0;
}

const char *name_of(uint16_t tag) {
    const char *name = vx::vx_exif_tag_name(VX_IFD_EXIF, tag);
    return name != nullptr ? name : "?";
}

// The sub-seconds' digits of the entry `tag`; "" when absent or blank, and when malformed,
// with a warning: the date stands without them.
std::string_view read_subsec(const vx_exif *exif, uint16_t tag,
                             std::array<char, subsec_room> &room) {
    const vx_exif_entry *entry = find_tag(exif, tag);
    if (entry == nullptr) return {};
    const int got = vx::vx_exif_text(entry, room.data(), room.size());
    const std::string_view digits = room.data();
    if ((got == VX_OK || got == VX_ERR_TEXT_TOO_LONG) && vx::all_digits(digits)) return digits;
    vx::report_warning("Warning: %s is not a fraction of a second; the date is read without it\n",
                       name_of(tag));
    return {};
}

// The zone offset of the entry `tag` into the record; left as it is when absent or blank,
// and when malformed or out of range, with a warning.
void read_offset(const vx_exif *exif, uint16_t tag, exif_date_time &record) {
    const vx_exif_entry *entry = find_tag(exif, tag);
    if (entry == nullptr) return;
    std::array<char, 16> room{};
    const int got = vx::vx_exif_text(entry, room.data(), room.size());
    const std::string_view text = room.data();
    // An unknown offset is written as blanks, "   :  ".
    if (got == VX_OK && text.find_first_not_of(": ") == std::string_view::npos) return;
    const std::optional<int32_t> zone =
        got == VX_OK ? vx::parse_zone_offset(text) : std::optional<int32_t>{};
    if (zone) {
        exif_date_time zoned = record;
        vx::set_zone(zoned, *zone);
        if (vx::check_date_time(&zoned) == VX_OK) {
            record = zoned;
            return;
        }
    }
    vx::report_warning(
        "Warning: %s is not a zone offset from -12:00 to +12:00; the date is read without it\n",
        name_of(tag));
}

} // namespace

int vx::vx_exif_date(const vx_exif *exif, unsigned kind, exif_date_time *date, char *subsec,
                     std::size_t subsec_size) {
    if (exif == nullptr || date == nullptr || kind >= tags_of_kind.size())
        return VX_ERR_INVALID_VALUE;
    const date_tags &tags = tags_of_kind[kind];
    const vx_exif_entry *entry = find_tag(exif, tags.date);
    if (entry == nullptr) return VX_ERR_FIELD_ABSENT;

    text_buffer text{};
    const int got = vx::vx_exif_text(entry, text.data(), text.size());
    if (got == VX_ERR_INVALID_VALUE) return VX_ERR_INVALID_VALUE; // not a text type
    if (got != VX_OK) return VX_ERR_DATE_FORMAT;                  // too long to be a date
    if (is_unset_clock(text.data())) return VX_ERR_NO_METADATA;

    exif_date_time record;
    if (vx::parse_date_time(text.data(), &record, DTR_DATE) != VX_OK) return VX_ERR_DATE_FORMAT;
    // "0000:00:00 10:30:00" is a clock that knows the time but never had a date.
    if (has_no_date(record)) return VX_ERR_NO_METADATA;

    // A zone belongs to a time, and a fraction to its seconds: a date alone takes neither.
    std::array<char, subsec_room> subsec_text{};
    std::string_view digits;
    if (record.hour != -1) read_offset(exif, tags.offset, record);
    if (record.second != -1) digits = read_subsec(exif, tags.subsec, subsec_text);

    *date = record;
    vx::copy_fraction(digits, subsec, subsec_size);
    return VX_OK;
}
