// The shape of a date/time text: digits, letters and separators reduced to one class each.
#include "vantix/datetime/datetime.hpp"

#include <cstddef>

#include "vantix/datetime/date_time_shape.hpp"

namespace {

constexpr bool trimmed_at_end(char shape_character) {
    return shape_character == '-' || shape_character == ' ';
}

} // namespace

void vx::date_time_shape(const char *text, char *shape) {
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        const char c = vx::shape_char(text[i]);
        if (c == '\0') break;
        shape[i] = c;
    }
    // From an unclassified character on the text is kept as typed: the shape keeps the text's
    // length and, holding that character, can equal no pattern.
    for (; text[i] != '\0'; ++i)
        shape[i] = text[i];
    shape[i] = '\0';
    while (i > 0 && trimmed_at_end(shape[i - 1]))
        shape[--i] = '\0';
}

namespace vx {

void bounded_date_time_shape(const char *text, bounded_shape_buffer &shape) {
    std::size_t kept = 0; // length of the shape once the trailing '-' and ' ' are trimmed
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        const char c = shape_char(text[i]);
        if (c == '\0') {
            shape[0] = '\0';
            return;
        }
        if (trimmed_at_end(c)) continue;
        if (i >= longest_pattern) {
            shape[0] = '\0';
            return;
        }
        // Separators and spaces before this character are inside the shape after all.
        for (std::size_t j = kept; j < i; ++j)
            shape[j] = shape_char(text[j]);
        shape[i] = c;
        kept = i + 1;
    }
    shape[kept] = '\0';
}

} // namespace vx
