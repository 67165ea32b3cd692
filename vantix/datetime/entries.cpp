// The C entries of this room: each public function forwards to the library's own one.
#include "vantix/datetime/datetime.hpp"
#include "vantix/diag/entry.hpp"

VX_ENTRY int parse_date_time(const char *text, exif_date_time *record, int requirement) {
    // The vx:: qualifier keeps this from calling itself: unqualified, the name would find this
    // entry and recurse. The entries below rely on it in the same way.
    return vx::parse_date_time(text, record, requirement);
}

VX_ENTRY void date_time_shape(const char *text, char *shape) {
    vx::date_time_shape(text, shape);
}

VX_ENTRY int find_date_time_layout(const char *shape, int requirement) {
    return vx::find_date_time_layout(shape, requirement);
}

VX_ENTRY int extract_date_time_fields(const char *text, int row, exif_date_time *record) {
    return vx::extract_date_time_fields(text, row, record);
}

VX_ENTRY void resolve_date_ambiguity(exif_date_time *record, int kind) {
    vx::resolve_date_ambiguity(record, kind);
}

VX_ENTRY int check_date_time(const exif_date_time *record) {
    return vx::check_date_time(record);
}

VX_ENTRY void swap_date_time_field(int32_t *a, char *a_text, int32_t *b, char *b_text) {
    vx::swap_date_time_field(a, a_text, b, b_text);
}

VX_ENTRY int format_exif_date_time(const exif_date_time *record, char *out) {
    return vx::format_exif_date_time(record, out);
}

VX_ENTRY int format_iptc_date(const exif_date_time *record, char *out) {
    return vx::format_iptc_date(record, out);
}

VX_ENTRY int format_iptc_time(const exif_date_time *record, char *out) {
    return vx::format_iptc_time(record, out);
}

// Case is ignored; a name that matches no abbreviation gives -1, so test the result before using
// it as an index.
VX_ENTRY int month_from_name(const char *name) {
    return vx::month_from_name(name);
}

VX_ENTRY const char *month_name(int32_t number) {
    return vx::month_name(number);
}

// out needs 20 bytes. A time that cannot be converted shows only as "0000:00:00 00:00:00", since
// nothing is returned.
VX_ENTRY void format_local_time(const time_t *calendar_time, char *out) {
    vx::format_local_time(calendar_time, out);
}

VX_ENTRY int is_exif_date_time(const char *text) {
    return vx::is_exif_date_time(text);
}

// size counts the terminator: "2005-07-14" needs 11 bytes, and with 10 out ends up empty and the
// result is VX_ERR_TEXT_TOO_LONG.
VX_ENTRY int vx_format_iso8601(const exif_date_time *date, const char *subsec, char *out,
                               size_t size) {
    return vx::vx_format_iso8601(date, subsec, out, size);
}

// date and subsec are written only once the whole text has passed. With subsec_size 3 a fraction
// "120" becomes "12", still with VX_OK.
VX_ENTRY int vx_parse_iso8601(const char *text, exif_date_time *date, char *subsec,
                              size_t subsec_size) {
    return vx::vx_parse_iso8601(text, date, subsec, subsec_size);
}
