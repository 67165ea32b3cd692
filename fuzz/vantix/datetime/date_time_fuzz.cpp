// Date/time texts of any bytes and length: the parse under every requirement, the shape and
// lookup it is built from, the formatters on what the parse leaves, and the EXIF check.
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

#include "vantix/datetime/date_time_layouts.hpp"

namespace {

void format_all(const exif_date_time &record) {
    char exif[20], iptc_date[9], iptc_time[12];
    if (format_exif_date_time(&record, exif) > 19) __builtin_trap();
    if (format_iptc_date(&record, iptc_date) > 8) __builtin_trap();
    if (format_iptc_time(&record, iptc_time) > 11) __builtin_trap();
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
